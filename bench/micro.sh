#!/usr/bin/env bash
# The micro-benchmarks against their references, five repetitions each, as one table:
# minimum / median / maximum per side (ns per item) and the ratio of the medians with its target.
#   bash bench/micro.sh <folder of the built benchmarks>     (on a display; bench/run.sh calls it)
set -euo pipefail
bench_dir=$1
results=$(mktemp)
trap 'rm -f "$results"' EXIT

# Appends "name min median max" in ns per item for every benchmark of `program` that `filter`
# selects; `per_iteration` items are done in each iteration.
collect() {
  local program=$1 filter=$2 per_iteration=$3
  # A program that dies still leaves its finished rows; its missing rows show as n/a.
  { "$bench_dir/$program" --benchmark_filter="$filter" --benchmark_repetitions=5 \
      --benchmark_format=csv 2>/dev/null || echo "micro: $program ended with status $?" >&2; } |
    awk -F, -v n="$per_iteration" '
      function ns(t, unit) {
        return unit == "ms" ? t * 1e6 : unit == "us" ? t * 1e3 : unit == "s" ? t * 1e9 : t
      }
      NR > 1 && $1 !~ /_(mean|median|stddev|cv)"$/ {
        name = $1; gsub(/"/, "", name)
        times[name] = times[name] " " ns($3, $5) / n
      }
      END {
        for (name in times) {
          count = split(substr(times[name], 2), t, " ")
          for (i = 1; i <= count; i++)
            for (j = i + 1; j <= count; j++)
              if (t[j] < t[i]) { x = t[i]; t[i] = t[j]; t[j] = x }
          median = count % 2 ? t[(count + 1) / 2] : (t[count / 2] + t[count / 2 + 1]) / 2
          print name, t[1], median, t[count]
        }
      }' >>"$results"
}

collect gl_bench 'BM_(Vertex|Enable|BlendFunc)From' 1000
# One program run per benchmark here: the CSV reporter stops at a counter ("file_bytes") that
# only some of a run's benchmarks have.
for name in BM_PngBareLibpng BM_PngImageLoad BM_JpegBareLibjpeg BM_JpegImageLoad; do
  collect image_decode_bench "^$name\$" 1
done
collect frames_layout_bench BM_LayoutCleanTree 1
collect input_think_bench 'BM_InputThink/1000/16$' 1000
collect script_call_bench . 1000
collect library_bench . 1000

# One row: title, the measured benchmark, its reference (or -) and the target ratio (or -).
row() {
  awk -v title="$1" -v ours="$2" -v ref="$3" -v target="$4" '
    $1 == ours { om = $3; o = sprintf("%.4g / %.4g / %.4g", $2, $3, $4) }
    $1 == ref { rm = $3; r = sprintf("%.4g / %.4g / %.4g", $2, $3, $4) }
    END {
      if (o == "") o = "n/a"
      if (r == "") r = "-"
      ratio = (om != "" && rm > 0) ? sprintf("%.2f", om / rm) : "-"
      printf "%-36s %-30s %-30s %-6s %s\n", title, o, r, ratio, target
    }' "$results"
}

printf "%-36s %-30s %-30s %-6s %s\n" "micro-benchmark (ns per item)" "ours min / median / max" \
  "reference min / median / max" "ratio" "target"
row "gl.Vertex vs glVertex2d from C" BM_VertexFromLua BM_VertexFromC "<2"
row "gl.Enable(enum) vs gl.Vertex" BM_EnableFromLua BM_VertexFromLua "<1.5"
row "gl.BlendFunc(2 enums) vs gl.Vertex" BM_BlendFuncFromLua BM_VertexFromLua "<1.5"
row "IsKeyDownFrame vs bare C function" BM_EngineIsKeyDownFrame BM_BareIsKeyDownFrame -
for helper in Rectangle RectangleOutline Line Circle Picture Text; do
  row "tolvane.draw helper vs raw gl: $helper" "BM_Library$helper" "BM_Raw$helper" "<1.2"
done
row "PNG 2048x2048 vs bare libpng" BM_PngImageLoad BM_PngBareLibpng "<1.25"
row "JPEG 2048x2048 vs bare libjpeg" BM_JpegImageLoad BM_JpegBareLibjpeg "<1.25"
row "layout pass, 10,001 clean frames" BM_LayoutCleanTree - -
row "Input::Think, per reading (1,000)" BM_InputThink/1000/16 - -
