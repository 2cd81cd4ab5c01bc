#!/usr/bin/env bash
# Throughput benchmark: builds the benchmark tools, writes two CD images
# (80 min 16-bit 44.1 kHz, 20 min 24-bit 96 kHz, 15 tracks each), checks that
# the program's tracks match the reference splitter's byte for byte, then times
# several rounds of
#   cp        the image copied whole to the destination (the practical limit),
#   minsplit  a minimal read-convert-write loop (the reference point),
#   dravent   the program's own extraction, driven through its window,
# and prints medians, ratios, the peak resident memory of the extraction and
# the longest time its event loop went without a turn. First it times what one
# log line costs the window with 1,000, 10,000 and 50,000 lines in the log.
# Last, the batch case: 5 and 50 albums of 100 short tracks, each album a sheet
# of its own, extracted into an empty folder, then again with overwriting on;
# it prints each run's time per track.
#
#   bench/run.sh [--rounds N] [--workdir DIR] [--flat] [--keep]
#                [--log-only | --batch-only]
#
#   --rounds N     timed rounds (default 5)
#   --workdir DIR  where the images and outputs go (default $TMPDIR or /var/tmp);
#                  needs about 4 GB free
#   --flat         extract without artist and album folders (default: with both)
#   --keep         keep the images and outputs
#   --log-only     only the log line timings (no images, about two minutes)
#   --batch-only   only the batch case (about 0.4 GB)
#
# BUILD_TYPE (default RelWithDebInfo, as scripts/setup builds) picks the CMake
# build type. Installs missing packages with apt-get (as root or through sudo).
# Exits 0 when every target is met, 3 when one is missed, 1 on any failure.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

rounds=5
workparent=${TMPDIR:-/var/tmp}
flat=()
keep=false
log_only=false
batch_only=false
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds=$2; shift 2 ;;
        --workdir) workparent=$2; shift 2 ;;
        --flat) flat=(--flat); shift ;;
        --keep) keep=true; shift ;;
        --log-only) log_only=true; shift ;;
        --batch-only) batch_only=true; shift ;;
        -h|--help) sed -n '2,29p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 1 ;;
    esac
done
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "--rounds needs a number of 1 or more" >&2; exit 1; }
if $log_only && $batch_only; then
    echo "--log-only and --batch-only exclude each other" >&2
    exit 1
fi

# What the build needs; the rest (cp, sync, awk, cmp) is in every Debian system.
packages=(cmake make g++ qt6-base-dev qt6-base-dev-tools fonts-dejavu-core)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=build-bench
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DDRAVENT_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target bench_images bench_batch minsplit bench_extract bench_log \
    >/dev/null
tools=$build/bench

missed=0
check() {  # description, condition (awk expression)
    if awk "BEGIN { exit !($2) }"; then
        echo "  met    $1"
    else
        echo "  MISSED $1"
        missed=1
    fi
}

if ! $batch_only; then
    # One log line: the window shown on the offscreen platform, each line
    # appended through lognormal and timed with the turn of the event loop that
    # paints it.
    echo "Timing log lines (offscreen) ..."
    log_out=$(mktemp "${TMPDIR:-/tmp}/dravent-log.XXXXXX")
    log_runtime=$(mktemp -d "${TMPDIR:-/tmp}/dravent-runtime.XXXXXX")
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$log_runtime "$tools/bench_log" >"$log_out" 2>/dev/null \
        || { echo "bench_log failed" >&2; rm -rf "$log_out" "$log_runtime"; exit 1; }
    echo
    echo "One log line appended, in microseconds (median, mean, 95th percentile, largest"
    echo "of 100 lines after the size given; CPU: median CPU time of the GUI thread):"
    printf '%-24s %9s %9s %9s %9s %9s\n' "lines already in the log" median mean p95 max CPU
    log_median=()
    while read -r line; do
        # lines_before=N median_us=.. mean_us=.. p95_us=.. max_us=.. cpu_median_us=..
        set -- $line
        printf '%-24s %9s %9s %9s %9s %9s\n' "${1#*=}" "${2#*=}" "${3#*=}" "${4#*=}" "${5#*=}" "${6#*=}"
        log_median+=("${1#*=}:${2#*=}")
    done < <(grep '^lines_before=' "$log_out")
    rm -rf "$log_out" "$log_runtime"
    echo
    echo "Targets:"
    for entry in "${log_median[@]}"; do
        check "log line with ${entry%%:*} lines in the log below 1 ms (median ${entry#*:} us)" \
            "${entry#*:} < 1000"
    done
    if $log_only; then
        exit $((missed ? 3 : 0))
    fi
    echo
fi

# Images 1.54 GB, two output sets of at most 0.85 GB each while checking; the
# batch case's albums 0.19 GB and one output set of 0.18 GB.
needed_mb=4000
if $batch_only; then needed_mb=400; fi
mkdir -p "$workparent"
free_mb=$(df --output=avail -BM "$workparent" | tail -1 | tr -dc '0-9')
if [ "$free_mb" -lt "$needed_mb" ]; then
    echo "$workparent has ${free_mb} MB free; the benchmark needs about $needed_mb MB (--workdir)" >&2
    exit 1
fi
work=$(mktemp -d "$workparent/dravent-bench.XXXXXX")
cleanup() {
    if $keep; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

out=$work/out
fresh_output() {
    rm -rf "$out"
    sync
    mkdir -p "$out"
}

# Runs a command, prints its wall time in seconds; its output is in $work/last.out.
timed() {
    local start end
    start=$EPOCHREALTIME
    if ! "$@" >"$work/last.out" 2>"$work/last.err"; then
        echo "failed: $*" >&2
        cat "$work/last.out" "$work/last.err" >&2
        return 1
    fi
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

value() { sed -n "s/^$1=//p" "$work/last.out"; }

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { tr ' ' '\n' | grep . | sort -g | tail -1; }
minimum() { tr ' ' '\n' | grep . | sort -g | head -1; }

# The batch case: albums of 100 tracks of 0.2 s, each album a sheet of its own
# and all of them in the list. First run into an empty folder (overwriting
# off), then a second run into the same folder with overwriting on, so every
# track replaces the file the first run wrote. The time per track shows
# whether a run's cost grows with the size of the run.
batch_albums=(5 50)
batch_tracks_per_album=100

# Holds the last run against what it should have done: its log's count of
# tracks written and of files overwritten, and the track files in DEST.
batch_check() {  # dest, run name, tracks expected, files overwritten expected
    local written overwritten files
    written=$(value tracks)
    overwritten=$(value overwritten)
    files=$(find "$1" -type f -name '*.wav' | wc -l)
    if [ "$written" != "$3" ] || [ "$overwritten" != "$4" ] || [ "$files" != "$3" ]; then
        echo "batch of $3 tracks, $2: $written tracks written, $overwritten overwritten," \
            "$files track files; expected $3, $4 and $3" >&2
        exit 1
    fi
}

batch_case() {
    local albums round tracks wavs sheets first_ms again_ms layout
    local batch=$work/batch
    local dest=$work/batch/out
    local -A first again

    echo "Writing the batch albums into $batch ..."
    for albums in "${batch_albums[@]}"; do
        "$tools/bench_batch" --albums "$albums" "$batch/albums$albums" >/dev/null
    done
    for ((round = 1; round <= rounds; ++round)); do
        echo "Batch round $round of $rounds ..."
        for albums in "${batch_albums[@]}"; do
            tracks=$((albums * batch_tracks_per_album))
            wavs=("$batch/albums$albums"/*.wav)
            sheets=("$batch/albums$albums"/*.cue)
            cat "${wavs[@]}" >/dev/null
            rm -rf "$dest"
            sync
            mkdir -p "$dest"
            timed "$tools/bench_extract" "${flat[@]}" "${sheets[@]}" "$dest" >/dev/null
            batch_check "$dest" "first run" "$tracks" 0
            first[$tracks]+=" $(value run_ms)"
            sync
            timed "$tools/bench_extract" "${flat[@]}" --overwrite "${sheets[@]}" "$dest" >/dev/null
            batch_check "$dest" "second run" "$tracks" "$tracks"
            again[$tracks]+=" $(value run_ms)"
        done
    done
    rm -rf "$dest"

    layout=$([ ${#flat[@]} -gt 0 ] && echo "no artist/album folders" || echo "artist and album folders")
    echo
    echo "Batch: albums of $batch_tracks_per_album tracks of 0.2 s, one sheet each, all in the list; $layout."
    echo "First run into an empty folder, second run again with overwriting on (every track"
    echo "overwritten). Run time in ms, median of $rounds rounds (best round in brackets), and per track:"
    printf '%-8s %18s %12s %18s %12s %14s\n' tracks "first run" "ms/track" "second run" "ms/track" "second/first"
    for albums in "${batch_albums[@]}"; do
        tracks=$((albums * batch_tracks_per_album))
        first_ms=$(median <<<"${first[$tracks]}")
        again_ms=$(median <<<"${again[$tracks]}")
        printf '%-8s %18s %12s %18s %12s %14s\n' "$tracks" \
            "$(awk -v m="$first_ms" -v b="$(minimum <<<"${first[$tracks]}")" 'BEGIN { printf "%.0f (%.0f)", m, b }')" \
            "$(awk -v m="$first_ms" -v n="$tracks" 'BEGIN { printf "%.3f", m / n }')" \
            "$(awk -v m="$again_ms" -v b="$(minimum <<<"${again[$tracks]}")" 'BEGIN { printf "%.0f (%.0f)", m, b }')" \
            "$(awk -v m="$again_ms" -v n="$tracks" 'BEGIN { printf "%.3f", m / n }')" \
            "$(awk -v a="$again_ms" -v b="$first_ms" 'BEGIN { printf "%.2fx", a / b }')"
    done
    echo
    echo "Every round, in ms:"
    for albums in "${batch_albums[@]}"; do
        tracks=$((albums * batch_tracks_per_album))
        printf '  %-6s first:  %s\n' "$tracks" "$(tr ' ' '\n' <<<"${first[$tracks]}" | grep . | awk '{ printf "%.0f ", $1 }')"
        printf '  %-6s second: %s\n' "" "$(tr ' ' '\n' <<<"${again[$tracks]}" | grep . | awk '{ printf "%.0f ", $1 }')"
    done
}
if $batch_only; then
    batch_case
    exit 0
fi

echo "Writing the images into $work ..."
"$tools/bench_images" "$work/images" >/dev/null
images=(cd16 hires24)

declare -A wav cue list
for image in "${images[@]}"; do
    files=("$work/images/$image"/*.wav); wav[$image]=${files[0]}
    files=("$work/images/$image"/*.cue); cue[$image]=${files[0]}
    list[$image]=$work/images/$image/tracks.list
    # Twice, so both images sit in the page cache before anything is timed.
    cat "${wav[$image]}" >/dev/null
    cat "${wav[$image]}" >/dev/null
done

echo "Checking the program's tracks against the reference splitter ..."
for image in "${images[@]}"; do
    fresh_output
    mkdir "$out/ref" "$out/ours"
    "$tools/minsplit" "${wav[$image]}" "${list[$image]}" "$out/ref"
    timed "$tools/bench_extract" "${flat[@]}" "${cue[$image]}" "$out/ours" >/dev/null
    mapfile -t ours < <(find "$out/ours" -type f -name '*.wav' | sort)
    mapfile -t ref < <(find "$out/ref" -type f -name '*.wav' | sort)
    if [ ${#ours[@]} -ne 15 ] || [ ${#ref[@]} -ne 15 ]; then
        echo "$image: expected 15 tracks, got ${#ours[@]} (program) and ${#ref[@]} (reference)" >&2
        exit 1
    fi
    for i in "${!ours[@]}"; do
        cmp -s "${ours[$i]}" "${ref[$i]}" || { echo "$image: ${ours[$i]} differs from ${ref[$i]}" >&2; exit 1; }
    done
done

declare -A t_cp t_min t_ours t_run rss gap
run_tool() {  # tool image round
    fresh_output
    case $1 in
        cp) t_cp[$2]+=" $(timed cp "${wav[$2]}" "$out/")" ;;
        minsplit) t_min[$2]+=" $(timed "$tools/minsplit" "${wav[$2]}" "${list[$2]}" "$out")" ;;
        dravent)
            t_ours[$2]+=" $(timed "$tools/bench_extract" "${flat[@]}" "${cue[$2]}" "$out")"
            cp "$work/last.out" "$work/extract-$2-$3.txt"
            t_run[$2]+=" $(value run_ms)"
            rss[$2]+=" $(value peak_rss_kib)"
            gap[$2]+=" $(value max_loop_gap_ms)"
            ;;
    esac
}
tools_order=(cp minsplit dravent)
for ((round = 1; round <= rounds; ++round)); do
    echo "Round $round of $rounds ..."
    for image in "${images[@]}"; do
        # Read again, in case the kernel let some of the image's pages go.
        cat "${wav[$image]}" >/dev/null
        # A different tool goes first each round, so a burst of other load on
        # the machine does not always fall on the same one.
        for ((i = 0; i < 3; ++i)); do
            run_tool "${tools_order[(round + i) % 3]}" "$image" "$round"
        done
    done
done
fresh_output

layout=$([ ${#flat[@]} -gt 0 ] && echo "no artist/album folders" || echo "artist and album folders")
seconds() { awk '{ printf "%.3f\n", $1 / 1000 }'; }
declare -A name=([cd16]="80 min 16-bit 44.1 kHz (847 MB)" [hires24]="20 min 24-bit 96 kHz (691 MB)")
declare -A ratio_cp rss_mb gap_ms
echo
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $jobs cores," \
    "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)," \
    "$(findmnt -no FSTYPE -T "$work") on $(findmnt -no SOURCE -T "$work"), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Build: ${BUILD_TYPE:-RelWithDebInfo}; page cache warm; dravent with $layout"
echo
echo "Wall time in seconds, median of $rounds rounds (best round in brackets):"
printf '%-34s %16s %16s %16s %16s\n' image cp minsplit "dravent run" "dravent process"
for image in "${images[@]}"; do
    row=()
    for series in "${t_cp[$image]}" "${t_min[$image]}" "$(tr ' ' '\n' <<<"${t_run[$image]}" | grep . | seconds | tr '\n' ' ')" "${t_ours[$image]}"; do
        row+=("$(median <<<"$series" | awk '{ printf "%.3f", $1 }') ($(tr ' ' '\n' <<<"$series" | grep . | sort -g | head -1 | awk '{ printf "%.3f", $1 }'))")
    done
    printf '%-34s %16s %16s %16s %16s\n' "${name[$image]}" "${row[@]}"
done
echo
printf '%-34s %8s %13s %11s %14s %10s %26s\n' image run/cp run/minsplit process/cp "best: run/cp" "peak RSS" "longest loop gap (median)"
for image in "${images[@]}"; do
    cp_s=$(median <<<"${t_cp[$image]}")
    min_s=$(median <<<"${t_min[$image]}")
    ours_s=$(median <<<"${t_ours[$image]}")
    run_s=$(median <<<"${t_run[$image]}" | seconds)
    ratio_cp[$image]=$(awk -v a="$run_s" -v b="$cp_s" 'BEGIN { printf "%.2f", a / b }')
    ratio_min=$(awk -v a="$run_s" -v b="$min_s" 'BEGIN { printf "%.2f", a / b }')
    ratio_process=$(awk -v a="$ours_s" -v b="$cp_s" 'BEGIN { printf "%.2f", a / b }')
    rss_mb[$image]=$(maximum <<<"${rss[$image]}" | awk '{ printf "%.1f", $1 * 1024 / 1e6 }')
    gap_ms[$image]=$(maximum <<<"${gap[$image]}")
    best_run_s=$(tr ' ' '\n' <<<"${t_run[$image]}" | grep . | sort -g | head -1 | seconds)
    best_cp_s=$(tr ' ' '\n' <<<"${t_cp[$image]}" | grep . | sort -g | head -1)
    ratio_best=$(awk -v a="$best_run_s" -v b="$best_cp_s" 'BEGIN { printf "%.2f", a / b }')
    printf '%-34s %8s %13s %11s %14s %10s %26s\n' "${name[$image]}" "${ratio_cp[$image]}x" "${ratio_min}x" \
        "${ratio_process}x" "${ratio_best}x" "${rss_mb[$image]} MB" \
        "${gap_ms[$image]} ms ($(median <<<"${gap[$image]}" | awk '{ printf "%.2f", $1 }') ms)"
done
echo
echo "Every round, in seconds (the spread shows how steady the machine was):"
for image in "${images[@]}"; do
    printf '  %-8s cp:      %s\n' "$image" "$(tr ' ' '\n' <<<"${t_cp[$image]}" | grep . | awk '{ printf "%.3f ", $1 }')"
    printf '  %-8s minsplit:%s\n' "" " $(tr ' ' '\n' <<<"${t_min[$image]}" | grep . | awk '{ printf "%.3f ", $1 }')"
    printf '  %-8s run:     %s\n' "" "$(tr ' ' '\n' <<<"${t_run[$image]}" | grep . | seconds | awk '{ printf "%.3f ", $1 }')"
done
echo
echo "dravent run: from Start extraction until the run has ended (both passes, all tracks"
echo "written, the log painted); dravent process: the whole program, start-up and exit included."
echo "Ratios: of medians; best: of the best rounds. Peak RSS and longest loop gap: the"
echo "largest over all rounds; in brackets the median of each round's longest gap."
echo
echo "Where the longest event-loop gap was:"
for image in "${images[@]}"; do
    worst=$(grep -H '^max_loop_gap_ms=' "$work"/extract-"$image"-*.txt | sort -t= -k2 -g | tail -1 | cut -d: -f1)
    echo "  $image: $(sed -n 's/^max_loop_gap_ms=//p' "$worst") ms," \
        "from $(sed -n 's/^max_loop_gap_start_ms=//p' "$worst") ms into the run," \
        "after log line $(sed -n 's/^max_loop_gap_after_line=//p' "$worst")"
done

echo
batch_case

echo
echo "Targets:"
check "16-bit: dravent run <= 1.6 x cp (${ratio_cp[cd16]}x)" "${ratio_cp[cd16]} <= 1.6"
check "24-bit 96 kHz -> 16-bit: dravent run <= 1.9 x cp (${ratio_cp[hires24]}x)" "${ratio_cp[hires24]} <= 1.9"
check "peak RSS below 80 MB (${rss_mb[cd16]} MB, ${rss_mb[hires24]} MB)" \
    "${rss_mb[cd16]} < 80 && ${rss_mb[hires24]} < 80"
check "peak RSS equal within 5 MB for both images" \
    "${rss_mb[cd16]} - ${rss_mb[hires24]} <= 5 && ${rss_mb[hires24]} - ${rss_mb[cd16]} <= 5"
check "no event-loop gap above 50 ms (${gap_ms[cd16]} ms, ${gap_ms[hires24]} ms)" \
    "${gap_ms[cd16]} <= 50 && ${gap_ms[hires24]} <= 50"
[ $missed -eq 0 ] || exit 3
