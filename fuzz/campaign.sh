#!/bin/sh
# A fuzz campaign: each target runs for the time given, to its end whatever it finds (libFuzzer's
# fork mode goes on after a crash, a timeout or an out-of-memory), and the findings of both are
# listed at the end. Exits non-zero when there are any.
#   fuzz/campaign.sh BUILD_FOLDER SECONDS_PER_TARGET
set -u
build=$1
seconds=$2
findings=fuzz-findings
mkdir -p fuzz-corpus/weights fuzz-corpus/text fuzz-corpus/list "$findings"
stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
failed=""

# Runs one target; its own corpus folder first (it grows), then the seeds and earlier findings.
campaign() {
    target=$1
    shift
    echo "== $target: $seconds s"
    "$build/fuzz/$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/$target-" "$@" || failed="$failed $target"
}

campaign weights_fuzz -max_len=4096 fuzz-corpus/weights fuzz/corpus fuzz/regressions/weights
campaign text_forms_fuzz fuzz-corpus/text fuzz/text_corpus fuzz/regressions/text
campaign list_fuzz -max_len=4096 fuzz-corpus/list fuzz/list_corpus fuzz/regressions/list

found=$(find "$findings" -type f -newer "$stamp" | sort)
if [ -n "$found" ]; then
    echo "Findings of this campaign (copy each into fuzz/regressions/weights or"
    echo "fuzz/regressions/text, where make test replays it, and mend what it shows):"
    echo "$found"
    exit 1
fi
if [ -n "$failed" ]; then
    echo "Ended with an error:$failed"
    exit 1
fi
echo "Both targets ran $seconds s each without a finding."
