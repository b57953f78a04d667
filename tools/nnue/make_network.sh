#!/bin/sh
# Regenerates the default Janggi network from scratch: builds the data
# generator, plays self-play games with the classical evaluation on every
# core, trains the network on them and writes it where the embedded build
# picks it up. Never run in CI (it takes an hour or more on a desktop).
#
#   tools/nnue/make_network.sh [minutes-of-self-play] [training-minutes]
#
# Recipe of the committed network: 4,000 nodes per move, 10 random opening
# plies, games cut at 240 plies or after 6 plies with |score| >= 3000
# (adjudicated), quiet positions only (no check, best move not a capture);
# one seed per process (101, 102, ...); trainer defaults (lambda 0.75,
# batch 8192, Adam 1e-3 stepped down by 0.3), training seed 1. Self-play
# is not deterministic across machines (searches are node-limited but
# thread timing and core counts differ), so a rerun gives a network of the
# same kind, not the same bytes. The committed file came from about 930,000
# positions (five generator processes for 70 minutes) and 18 minutes of
# training on six threads.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PLAY_MINUTES=${1:-60}
TRAIN_MINUTES=${2:-20}
CORES=$(nproc)
WORK=${WORK:-$ROOT/build/network-data}
OUT=$ROOT/data/networks/janggi-9991472750de.nnue

cmake -S "$ROOT/tools/nnue" -B "$ROOT/build/nnue-tools" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$ROOT/build/nnue-tools" -j"$CORES" --target corvantis_datagen

mkdir -p "$WORK"
rm -f "$WORK"/part*.bin
pids=""
i=1
while [ "$i" -le "$CORES" ]; do
  "$ROOT/build/nnue-tools/corvantis_datagen" --out "$WORK/part$i.bin" --variant janggi \
    --games 1000000 --nodes 4000 --seed $((100 + i)) --random-plies 10 --max-plies 240 \
    2>"$WORK/log$i.txt" &
  pids="$pids $!"
  i=$((i + 1))
done
sleep $((PLAY_MINUTES * 60))
kill $pids 2>/dev/null || true
wait 2>/dev/null || true

# Debian's python3-torch and python3-numpy (apt-get install python3-torch).
/usr/bin/python3 "$ROOT/tools/nnue/train.py" --data "$WORK/part*.bin" --features 10530 \
  --out "$OUT" --epochs 100 --minutes "$TRAIN_MINUTES" --threads "$CORES"
echo "network written to $OUT; rebuild the corvantis target to embed it"
