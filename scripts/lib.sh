# What the scripts in scripts/ share; sourced (`. ./scripts/lib.sh` from the repository's root),
# never run. POSIX sh. Each script sets `me` to its own name first, for its messages.

# The Debian packages the build needs; setup-build installs them when missing.
build_packages="cmake g++ make qt6-base-dev qt6-multimedia-dev qt6-svg-dev libarchive-dev libminiupnpc-dev libnatpmp-dev pkg-config desktop-file-utils appstream"

# Installs those of the given packages that are missing, through sudo when not root. Off Debian
# (no dpkg-query) it installs nothing and leaves the build to say what it misses.
need_packages() {
    command -v dpkg-query >/dev/null 2>&1 || return 0
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
    done
    [ -n "$missing" ] || return 0
    if [ "$(id -u)" -eq 0 ]; then
        as_root=""
    elif command -v sudo >/dev/null 2>&1; then
        as_root="sudo"
    else
        echo "$me: missing packages:$missing" >&2
        echo "$me: install them as root (apt-get install$missing), or install sudo, then run this again." >&2
        exit 1
    fi
    echo "Installing:$missing"
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 update -q
    # shellcheck disable=SC2086 # one word a package
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends $missing
}

# The compiler launcher for -DCMAKE_CXX_COMPILER_LAUNCHER: ccache speeds up rebuilds when it is
# installed; nothing needs it.
launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher=ccache
fi

# Stops when a build folder was left by another user (built as root?): the build could not write it.
writable_build_dir() {
    if [ -e "$1" ] && [ ! -w "$1" ]; then
        echo "$me: $1/ belongs to another user (built as root?); remove it (sudo rm -rf $1) and run this again." >&2
        exit 1
    fi
}

# The sanitizers' options for running tests: any report stops the test program and fails it.
export_test_sanitizer_options() {
    ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
    UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
    export ASAN_OPTIONS UBSAN_OPTIONS
}
