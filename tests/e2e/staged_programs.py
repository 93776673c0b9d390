"""Copies of the programs in a folder of their own that every user may enter, run and write
in: a program run as another user cannot reach a build under a folder only its owner may
enter (a checkout under /root), and a core it dumps is written to its current folder, which
the program makes its own folder."""

import os
import shutil
import tempfile


def staged_programs(programs):
    """A new folder holding copies of `programs` and of the dialog program found beside the
    first one, which the calculator looks for beside itself. The caller removes it."""
    stage = tempfile.mkdtemp(prefix="staged-programs-")
    os.chmod(stage, 0o777)
    dialog = os.path.join(os.path.dirname(programs[0]), "pourcentage-dialog")
    for program in (*programs, dialog):
        shutil.copy2(program, stage)
    return stage
