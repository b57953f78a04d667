#!/bin/sh
# Regenerates the default Janggi network from scratch: builds the data
# generator, plays self-play games with the classical evaluation on every
# core, trains the network on them and writes it where the embedded build
# picks it up. Never run in CI (it takes one to two hours on a desktop).
#
#   tools/nnue/make_network.sh [minutes-of-self-play] [training-minutes]
#
# Environment: WORK (data folder, default build/network-data; data already
# there is kept and trained on too), SEED_BASE (first generator seed + 1
# is SEED_BASE + 1; default 100), THREADS (training threads, default all).
# Training writes a checkpoint into WORK and resumes from it when run again
# with the same data; delete WORK/checkpoint.pt to start training afresh.
#
# Recipe of the committed network. Self-play: 4,000 nodes per move, 10
# random opening plies, games cut at 240 plies or after 6 plies with
# |score| >= 3000 (adjudicated), quiet positions only (no check, best move
# not a capture), one seed per process. Training: the search score alone as
# target (lambda 1), shared piece-square rows only (--bucket-rows off),
# batch 8192, Adam 1e-3 falling to 0.3x and 0.09x at half and four fifths of
# the time, training seed 1, the epoch with the lowest loss on held-out games
# kept. Self-play is not deterministic across machines (thread timing and
# core counts differ), so a rerun gives a network of the same kind, not the
# same bytes. How the committed file was made: tools/nnue/README.md.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PLAY_MINUTES=${1:-90}
TRAIN_MINUTES=${2:-25}
CORES=$(nproc)
THREADS=${THREADS:-$CORES}
SEED_BASE=${SEED_BASE:-100}
WORK=${WORK:-$ROOT/build/network-data}
OUT=$ROOT/data/networks/janggi-9991472750de.nnue

cmake -S "$ROOT" -B "$ROOT/build/nnue-tools" -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_TESTS=OFF -DTOVEL_CLIENT=OFF >/dev/null
cmake --build "$ROOT/build/nnue-tools" -j"$CORES" --target corvantis_datagen

mkdir -p "$WORK"
pids=""
i=1
while [ "$i" -le "$CORES" ]; do
  seed=$((SEED_BASE + i))
  "$ROOT/build/nnue-tools/bin/corvantis_datagen" --out "$WORK/part$seed.bin" --variant janggi \
    --games 1000000 --nodes 4000 --seed "$seed" --random-plies 10 --max-plies 240 \
    2>"$WORK/log$seed.txt" &
  pids="$pids $!"
  i=$((i + 1))
done
sleep $((PLAY_MINUTES * 60))
kill $pids 2>/dev/null || true
wait 2>/dev/null || true

# Debian's python3-torch and python3-numpy (apt-get install python3-torch).
/usr/bin/python3 "$ROOT/tools/nnue/train.py" --data "$WORK/part*.bin" --features 10530 \
  --out "$OUT" --epochs 100 --minutes "$TRAIN_MINUTES" --threads "$THREADS" \
  --lambda 1.0 --bucket-rows off --checkpoint "$WORK/checkpoint.pt"
echo "network written to $OUT; rebuild the corvantis target to embed it and put the"
echo "node count of 'bench janggi 16 1 11 default depth NNUE' into engine/eval/nnue/network_test.cpp"
