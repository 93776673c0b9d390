#!/usr/bin/env bash
# Checks the set-up on a brand-new minimal Debian 12: makes one with debootstrap, runs the run
# command alone on an untouched copy (scripts/run.sh --version: it installs the run set, builds
# and prints the version; the check says what it installed and how long it took), clones this
# checkout's HEAD into another copy and runs the README's test command there, then the run
# command with no X display, then installs the built .deb on an untouched copy and runs it.
# Run by hand, as root (about 20 to 40 minutes on 2 cores); it ends with one summary line.
# The base system is kept in the work folder between runs and never changed (each run works
# on copies of it); remove the folder for a new debootstrap.
# Usage: scripts/fresh-machine-check.sh [WORK_FOLDER]   (default: build/fresh-machine)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

if [[ $(id -u) -ne 0 ]]; then
    echo "fresh-machine check: run it as root (debootstrap and chroot need it)" >&2
    exit 1
fi

work=$(realpath -m "${1:-build/fresh-machine}")
base=$work/base
run_only=$work/run-only
system=$work/system
plain=$work/plain
log=$work/log
mkdir -p "$work" "$log"

for tool in debootstrap git; do
    if ! command -v "$tool" >/dev/null; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$tool"
    fi
done

# The machine's own Debian mirror: the first source that serves bookworm, in one-line
# (sources.list) or deb822 (.sources) form. Read at run time, written nowhere in the repo.
debian_mirror() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $file ]] || continue
        awk '$1 == "deb" { sub(/\[[^]]*\] */, ""); if ($3 == "bookworm") { print $2; exit } }' \
            "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] || continue
        # One stanza per paragraph: print its first URI when its suites hold bookworm.
        awk 'BEGIN { RS = ""; FS = "\n" }
             {
                 uri = ""; suite = 0; deb = 0
                 for (i = 1; i <= NF; ++i) {
                     if ($i ~ /^URIs:/) { split($i, words, /[ \t]+/); uri = words[2] }
                     if ($i ~ /^Suites:/ && $i ~ /[ \t]bookworm([ \t]|$)/) suite = 1
                     if ($i ~ /^Types:/ && $i ~ /[ \t]deb([ \t]|$)/) deb = 1
                 }
                 if (uri != "" && suite && deb) { print uri; exit }
             }' "$file"
    done
}
mirror=$(debian_mirror | head -n 1)
if [[ -z $mirror ]]; then
    echo "fresh-machine check: no bookworm source in /etc/apt/sources.list or sources.list.d" >&2
    exit 1
fi

mounted=()
mount_system_folders() {
    local root=$1
    mount -t proc proc "$root/proc" && mounted+=("$root/proc")
    mount -t sysfs sysfs "$root/sys" && mounted+=("$root/sys")
    mount --bind /dev "$root/dev" && mounted+=("$root/dev")
    mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
    mount -t tmpfs tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # A new machine on this network trusts what this one trusts locally (an HTTPS proxy's
    # authority, say); ca-certificates adds these to the system's list when setup.sh installs it.
    if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
        mkdir -p "$root/usr/local/share/ca-certificates"
        cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    fi
}
unmount_system_folders() {
    local index
    for ((index = ${#mounted[@]} - 1; index >= 0; --index)); do
        umount "${mounted[index]}" 2>/dev/null || umount -l "${mounted[index]}"
    done
    mounted=()
}
trap unmount_system_folders EXIT

# A clean environment, as a root login on the new machine would have; Node.js is pointed at
# the system's list of authorities, which holds this network's own (see above).
in_system() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
        NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

started=$SECONDS
commit=$(git rev-parse --short HEAD)
if [[ ! -f $base/.complete ]]; then
    rm -rf "$base"
    echo "== debootstrap --variant=minbase bookworm from $mirror"
    debootstrap --variant=minbase bookworm "$base" "$mirror" >"$log/debootstrap.txt" 2>&1 || {
        tail -n 20 "$log/debootstrap.txt" >&2
        exit 1
    }
    touch "$base/.complete"
fi

# A copy of the base system with this checkout's HEAD cloned into /root/pourcentage.
copy_with_checkout() {
    local root=$1
    rm -rf "$root"
    cp -a "$base" "$root"
    git clone --quiet --no-checkout "$repo" "$root/root/pourcentage"
    git -C "$root/root/pourcentage" checkout --quiet --detach "$commit"
}
installed_packages() {
    in_system "$1" dpkg-query -W -f='${Package}\n' | sort
}
# The packages apt was asked for by name (the others came as their dependencies).
requested_packages() {
    in_system "$1" apt-mark showmanual | sort
}

echo "== the run command alone on an untouched copy (log: $log/run-only.txt)"
rm -rf "$plain"
copy_with_checkout "$run_only"
mount_system_folders "$run_only"
installed_packages "$run_only" >"$log/run-only-before.txt"
requested_packages "$run_only" >"$log/run-only-requested-before.txt"
run_only_status=0
run_only_started=$SECONDS
in_system "$run_only" bash -c 'cd /root/pourcentage && scripts/run.sh --version' \
    >"$log/run-only.txt" 2>&1 || run_only_status=$?
run_only_seconds=$((SECONDS - run_only_started))
installed_packages "$run_only" >"$log/run-only-after.txt"
requested_packages "$run_only" >"$log/run-only-requested-after.txt"
unmount_system_folders
cat "$log/run-only.txt"
run_only_new=$(comm -13 "$log/run-only-before.txt" "$log/run-only-after.txt" | wc -l)
# What only the tests need must not have been asked for: the test set's own packages, named by
# the set-up script itself, and anything from npm. (Some come anyway as dependencies of the run
# set, python3 for one through SDL2's development files; those are not the run command's doing.)
run_only_test_packages=$(comm -13 "$log/run-only-requested-before.txt" \
    "$log/run-only-requested-after.txt" |
    comm -12 - <(comm -13 <(scripts/setup.sh --list run | sort) <(scripts/setup.sh --list test | sort)) |
    tr '\n' ' ')
run_only_version=$(tail -n 1 "$log/run-only.txt")
[[ -d $run_only/root/pourcentage/tests/e2e/dap/node_modules ]] && run_only_test_packages+="node_modules"
rm -rf "$run_only"

echo "== copying the base system and cloning $commit"
copy_with_checkout "$system"

mount_system_folders "$system"
echo "== the README's test command (log: $log/test.txt)"
test_status=0
in_system "$system" bash -c 'cd /root/pourcentage && scripts/test.sh' >"$log/test.txt" 2>&1 ||
    test_status=$?
tests_line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log/test.txt" | tail -n 1 || true)
tail -n 5 "$log/test.txt"

echo "== the run command with no X display"
run_status=0
in_system "$system" bash -c 'cd /root/pourcentage && scripts/run.sh' >"$log/run.txt" 2>&1 ||
    run_status=$?
run_said_no_display=0
grep -q "No X display" "$log/run.txt" && run_said_no_display=1
cat "$log/run.txt"

echo "== the .deb on an untouched copy of the base system"
deb_status=0
in_system "$system" bash -c 'cd /root/pourcentage/build/release && cpack -G DEB' \
    >"$log/package.txt" 2>&1 || deb_status=$?
unmount_system_folders
version_text=""
if ((deb_status == 0)); then
    cp -a "$base" "$plain"
    cp "$system"/root/pourcentage/build/release/pourcentage_*.deb "$plain/root/"
    mount_system_folders "$plain"
    in_system "$plain" bash -c 'apt-get update -qq && cd /root &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./pourcentage_*.deb' \
        >>"$log/package.txt" 2>&1 || deb_status=$?
    version_text=$(in_system "$plain" pourcentage --version 2>>"$log/package.txt") ||
        deb_status=$?
    unmount_system_folders
fi
tail -n 3 "$log/package.txt"

minutes=$(((SECONDS - started + 59) / 60))
verdict=PASS
if ((test_status != 0 || run_status != 1 || run_said_no_display == 0 || deb_status != 0)) ||
    [[ -z $version_text ]]; then
    verdict=FAIL
fi
if ((run_only_status != 0)) || [[ -n $run_only_test_packages ]] ||
    [[ $run_only_version != "pourcentage "* ]]; then
    verdict=FAIL
fi
echo "fresh-machine check $verdict ($commit, ${minutes} min, mirror $mirror):" \
    "run command alone exit $run_only_status in $((run_only_seconds / 60)) min $((run_only_seconds % 60)) s," \
    "$run_only_new packages installed, test-only ones asked for: ${run_only_test_packages:-none}," \
    "printed '$run_only_version';" \
    "test command exit $test_status (${tests_line:-no CTest summary});" \
    "run command without a display exit $run_status$( ((run_said_no_display)) && echo ', said so');" \
    ".deb installed on a bare system: ${version_text:-failed (see $log/package.txt)}"
[[ $verdict == PASS ]]
