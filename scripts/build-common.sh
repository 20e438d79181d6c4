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

phase_started=$SECONDS

# Prints how long the phase that just ended took, and the script's time so far.
phase_done()
{
    local now=$SECONDS
    local took=$(( now - phase_started ))
    printf '== %s: %dm%02ds (total %dm%02ds)\n' "$1" $(( took / 60 )) $(( took % 60 )) $(( now / 60 )) $(( now % 60 ))
    phase_started=$now
}
