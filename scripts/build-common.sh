# Sourced by the build scripts: configuring a build folder, and timing the phases of a script.

export CCACHE_BASEDIR="$PWD"

# Configures a build folder with Ninja. A folder made earlier by another generator is made afresh, since
# CMake cannot switch a folder's generator.
configure()
{
    local dir="$1"
    shift
    if [[ -f "$dir/CMakeCache.txt" ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
        rm -rf "$dir"
    fi
    cmake -G Ninja -S . -B "$dir" "$@"
}

# The time the outermost script started, shared with the scripts it runs, so that totals run on across them.
: "${BROLT2_STARTED_AT:=$(date +%s)}"
export BROLT2_STARTED_AT
phase_started=$(date +%s)

# Prints how long the phase that just ended took, and the time since the outermost script started.
phase_done()
{
    local now took total
    now=$(date +%s)
    took=$(( now - phase_started ))
    total=$(( now - BROLT2_STARTED_AT ))
    printf '== %s: %dm%02ds (total %dm%02ds)\n' "$1" \
        $(( took / 60 )) $(( took % 60 )) $(( total / 60 )) $(( total % 60 ))
    phase_started=$now
}
