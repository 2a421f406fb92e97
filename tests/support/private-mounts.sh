# Sourced by the tests that mount file systems of their own in a private mount namespace.

# Succeeds when this test may do so; otherwise says on standard output why the part that mounts
# `$1` (what it mounts, for the message) is skipped, and fails.
private_mounts_possible() {
    if [ "$(id -u)" != 0 ]; then
        echo "SKIP: mounting $1 in a private mount namespace needs root"
        return 1
    fi
    if ! unshare -m true 2>/dev/null; then
        echo "SKIP: no private mount namespace can be made here (for $1)"
        return 1
    fi
}
