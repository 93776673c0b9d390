"""The debugger side of the calculator's debugging connection: wire format, session, shell."""
