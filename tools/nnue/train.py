#!/usr/bin/python3
"""Trains the engine's network on self-play records and writes it in the
engine's network file format.

Architecture (fixed by the engine): a feature transformer of N features to
512 lanes shared by both perspectives, 8 material weights per feature, and
8 bucket networks (1024 -> 16 -> 32 -> 1) chosen by the piece count.

The float model is built so that quantisation is a plain scaling:
  lanes      = round(127 * a)        inputs clamp(a, 0, 1)    <-> lane clamp 0..127
  layer 1/2  = round(64 * w), biases round(127 * 64 * b)      (s >> 6 gives 127 * h)
  layer 3    = round(16 / 127 * w), bias round(16 * b)         (p / 16 engine units)
  material   = round(32 * m)                                   ((mu - mt) / 2 / 16)
Weights of layers 1 and 2 are held within +-1 (+-64 quantised) so every SIMD
partial sum of four products stays inside 16 bits and all builds agree;
feature-transformer weights and biases are held within +-2 (+-254), so 32
active rows can never wrap a 16-bit lane.

Feature rows of one king bucket repeat for every bucket, so the trainer
also learns one shared ("factor") row per piece and square, added to the
row of every bucket; the file gets the sums. With the shared rows a piece on
a square learns from every position it occurs in, whatever the king's
square, which is what makes a few million positions enough.

The target is the search score alone by default (--lambda 1): with a few
tens of thousands of games, mixing in the game results lets the network
learn the results of the training games by heart, and its loss on games it
has not seen grows from the second epoch on. With --bucket-rows off only the
shared rows learn (nine times fewer weights); --bucket-decay pulls the
bucket rows towards the shared ones instead.

Records come from corvantis_datagen (see datagen.cpp for the layout). The
last part of every data file (whole games, not positions shuffled out of
the games being trained on) is held out to measure the loss, and the file
written is always the epoch with the lowest held-out loss.

  train.py --data 'DIR/*.bin' --features 10530 --out janggi.nnue [--epochs N]
           [--minutes M] [--threads T] [--seed S] [--checkpoint FILE]
           [--lambda L] [--lr R] [--bucket-rows on|off] [--bucket-decay D]
"""

import argparse
import glob
import math
import os
import struct
import sys
import time

import numpy as np
import torch
import torch.nn as nn

RECORD = np.dtype([
    ("score", "<i2"), ("result", "i1"), ("stm", "u1"), ("pieces", "u1"),
    ("count_us", "u1"), ("count_them", "u1"), ("zero", "u1"), ("scale", "<u2"),
    ("zero2", "<u2"), ("us", "<u2", (32,)), ("them", "<u2", (32,)),
])
assert RECORD.itemsize == 140

LANES, BUCKETS, L1, L2 = 512, 8, 16, 32
VERSION, NET_HASH, INPUT_HASH, BUCKET_HASH = 0x7AF32F20, 0x3C103E72, 0x5F2348B8, 0x633376CA
START_PIECES = 32  # Janggi's start position
EVAL_SCALE = 600.0  # engine units per logistic unit (about 2.9 pawns)


JANGGI_FEATURES = 10530
JANGGI_BUCKET_ROWS = 1170  # 13 piece planes of 90 squares per king bucket
# Plane order of the Janggi layout: chariot, cannon, soldier, horse,
# elephant, advisor (own plane 2k, opponent 2k + 1), then both kings.
JANGGI_START_VALUES = [1300, 700, 200, 500, 300, 300]


def janggi_material_start():
    """Material weights that start from the counting-rule piece values: half
    a piece's value on its own plane and minus half on the opponent's, so the
    two perspectives' difference is the material balance."""
    per_bucket, squares = 1170, 90
    plane = (torch.arange(JANGGI_FEATURES) % per_bucket) // squares
    value = torch.zeros(JANGGI_FEATURES)
    for k, v in enumerate(JANGGI_START_VALUES):
        value[plane == 2 * k] = v / 2
        value[plane == 2 * k + 1] = -v / 2
    return value.view(-1, 1).repeat(1, BUCKETS)


def load_records(pattern, held_share):
    """Returns (training, held-out) records; the held-out ones are the tail
    of every file, so they come from games the training never sees."""
    files = sorted(glob.glob(pattern))
    if not files:
        sys.exit("no data files match " + pattern)
    train, held = [], []
    for f in files:
        raw = np.fromfile(f, dtype=np.uint8)
        usable = len(raw) - len(raw) % RECORD.itemsize  # a writer may still be mid-record
        records = raw[:usable].view(RECORD)
        cut = len(records) - int(len(records) * held_share)
        train.append(records[:cut])
        held.append(records[cut:])
    return np.concatenate(train), np.concatenate(held)


class Network(nn.Module):
    def __init__(self, features, factor_rows):
        super().__init__()
        self.features = features
        self.factor_rows = factor_rows
        # Row `features` is the zero row that pads unused slots.
        self.ft = nn.EmbeddingBag(features + 1, LANES, mode="sum", padding_idx=features)
        self.ft_bias = nn.Parameter(torch.full((LANES,), 0.1))
        self.psqt = nn.EmbeddingBag(features + 1, BUCKETS, mode="sum", padding_idx=features)
        # Shared rows (see above); row `factor_rows` pads.
        shared = max(1, factor_rows)
        self.ft_shared = nn.EmbeddingBag(shared + 1, LANES, mode="sum", padding_idx=shared)
        self.psqt_shared = nn.EmbeddingBag(shared + 1, BUCKETS, mode="sum", padding_idx=shared)
        self.l1 = nn.Parameter(torch.randn(BUCKETS * L1, 2 * LANES) * (1.0 / math.sqrt(2 * LANES)))
        self.b1 = nn.Parameter(torch.zeros(BUCKETS * L1))
        self.l2 = nn.Parameter(torch.randn(BUCKETS, L2, L1) * (1.0 / math.sqrt(L1)))
        self.b2 = nn.Parameter(torch.zeros(BUCKETS, L2))
        self.l3 = nn.Parameter(torch.randn(BUCKETS, L2) * 60.0)
        self.b3 = nn.Parameter(torch.zeros(BUCKETS))
        with torch.no_grad():
            self.psqt.weight.zero_()
            self.psqt_shared.weight.zero_()
            if factor_rows:
                # Buckets start equal and part as the data asks.
                self.ft.weight.zero_()
                self.ft_shared.weight.normal_(0.0, 0.05)
                self.ft_shared.weight[shared].zero_()
                if features == JANGGI_FEATURES:
                    self.psqt_shared.weight[:shared] = janggi_material_start()[:shared]
            else:
                self.ft.weight.normal_(0.0, 0.05)
                self.ft.weight[features].zero_()
                self.ft_shared.weight.zero_()
                if features == JANGGI_FEATURES:
                    self.psqt.weight[:features] = janggi_material_start()

    def shared_index(self, slots):
        """The shared row of every slot (padding stays padding)."""
        if not self.factor_rows:
            return torch.full_like(slots, 1)
        return torch.where(slots == self.features, self.factor_rows, slots % self.factor_rows)

    def merged(self):
        """Feature-transformer and material rows as the file holds them."""
        n = self.features
        if not self.factor_rows:
            return self.ft.weight[:n], self.psqt.weight[:n]
        index = torch.arange(n) % self.factor_rows
        return (self.ft.weight[:n] + self.ft_shared.weight[index],
                self.psqt.weight[:n] + self.psqt_shared.weight[index])

    def clip(self):
        with torch.no_grad():
            # Each part within +-1 keeps the sums the file gets within +-2.
            self.ft.weight.clamp_(-1.0, 1.0)
            self.ft_shared.weight.clamp_(-1.0, 1.0)
            self.ft_bias.clamp_(-2.0, 2.0)
            self.l1.clamp_(-1.0, 1.0)
            self.l2.clamp_(-1.0, 1.0)
            self.l3.clamp_(-1000.0, 1000.0)

    def forward(self, us, them, bucket):
        us_shared, them_shared = self.shared_index(us), self.shared_index(them)
        a_us = self.ft(us) + self.ft_shared(us_shared) + self.ft_bias
        a_them = self.ft(them) + self.ft_shared(them_shared) + self.ft_bias
        x = torch.cat([a_us, a_them], dim=1).clamp(0.0, 1.0)
        h1 = (x @ self.l1.t() + self.b1).view(-1, BUCKETS, L1).clamp(0.0, 1.0)
        # All 8 buckets' second layers as one block-diagonal product (a
        # batched product of tiny matrices is far slower on the CPU).
        w2 = torch.block_diag(*[self.l2[b].t() for b in range(BUCKETS)])
        h2 = ((h1.reshape(-1, BUCKETS * L1) @ w2).view(-1, BUCKETS, L2) + self.b2).clamp(0.0, 1.0)
        out = (h2 * self.l3).sum(-1) + self.b3  # (n, buckets), engine units
        material = (self.psqt(us) + self.psqt_shared(us_shared)
                    - self.psqt(them) - self.psqt_shared(them_shared))
        index = bucket.view(-1, 1)
        return out.gather(1, index).squeeze(1) + material.gather(1, index).squeeze(1)


def tensors(records, features):
    def slots(a):
        a = a.astype(np.int64)
        a[a == 0xFFFF] = features
        return torch.from_numpy(a)

    pieces = records["pieces"].astype(np.int64)
    bucket = np.clip((pieces * 8 - 8) // START_PIECES, 0, 7)
    return (slots(records["us"]), slots(records["them"]), torch.from_numpy(bucket),
            torch.from_numpy(records["scale"].astype(np.float32)),
            torch.from_numpy(records["score"].astype(np.float32)),
            torch.from_numpy(records["result"].astype(np.float32)))


def win_rate(model, batch):
    """The model's expected score of every position, on the target's scale."""
    us, them, bucket, scale = batch[:4]
    return torch.sigmoid(model(us, them, bucket) * scale / 1024.0 / EVAL_SCALE)


def loss_against(expected, batch, lam):
    score, result = batch[4], batch[5]
    target = lam * torch.sigmoid(score / EVAL_SCALE) + (1.0 - lam) * (result + 1.0) / 2.0
    return ((expected - target) ** 2).mean()


def loss_of(model, batch, lam):
    return loss_against(win_rate(model, batch), batch, lam)


def quantise(model, description):
    n = model.features
    def q(t, scale, lo, hi):
        return np.clip(np.rint(t.detach().numpy().astype(np.float64) * scale), lo, hi)

    out = bytearray()
    desc = description.encode()
    out += struct.pack("<III", VERSION, NET_HASH, len(desc)) + desc
    out += struct.pack("<I", INPUT_HASH)
    out += q(model.ft_bias, 127, -32768, 32767).astype("<i2").tobytes()
    ft, psqt = model.merged()
    out += q(ft, 127, -32768, 32767).astype("<i2").tobytes()
    out += q(psqt, 32, -2**31, 2**31 - 1).astype("<i4").tobytes()
    l1 = model.l1.view(BUCKETS, L1, 2 * LANES)
    b1 = model.b1.view(BUCKETS, L1)
    for b in range(BUCKETS):
        out += struct.pack("<I", BUCKET_HASH)
        out += q(b1[b], 127 * 64, -2**31, 2**31 - 1).astype("<i4").tobytes()
        out += q(l1[b], 64, -64, 64).astype("i1").tobytes()
        out += q(model.b2[b], 127 * 64, -2**31, 2**31 - 1).astype("<i4").tobytes()
        w2 = np.zeros((L2, 32), dtype=np.int8)
        w2[:, :L1] = q(model.l2[b], 64, -64, 64)
        out += w2.tobytes()
        out += q(model.b3[b:b + 1], 16, -2**31, 2**31 - 1).astype("<i4").tobytes()
        out += q(model.l3[b], 16.0 / 127.0, -127, 127).astype("i1").tobytes()
    expected = 142160 + len(desc) + 1056 * n
    assert len(out) == expected, (len(out), expected)
    return bytes(out)


def integer_eval(net_bytes, n, desc_len, us, them, pieces):
    """The engine's integer arithmetic on one position (unweighted)."""
    off = 16 + desc_len
    bias = np.frombuffer(net_bytes, "<i2", LANES, off); off += 2 * LANES
    w = np.frombuffer(net_bytes, "<i2", n * LANES, off).reshape(n, LANES); off += 2 * n * LANES
    m = np.frombuffer(net_bytes, "<i4", n * 8, off).reshape(n, 8); off += 4 * n * 8
    bucket = min(7, max(0, (pieces * 8 - 8) // START_PIECES))
    off += bucket * 17640 + 4
    b1 = np.frombuffer(net_bytes, "<i4", 16, off); off += 64
    w1 = np.frombuffer(net_bytes, "i1", 16 * 1024, off).reshape(16, 1024); off += 16 * 1024
    b2 = np.frombuffer(net_bytes, "<i4", 32, off); off += 128
    w2 = np.frombuffer(net_bytes, "i1", 32 * 32, off).reshape(32, 32); off += 1024
    b3 = np.frombuffer(net_bytes, "<i4", 1, off)[0]; off += 4
    w3 = np.frombuffer(net_bytes, "i1", 32, off)
    lanes = lambda f: (bias.astype(np.int64) + w[f].astype(np.int64).sum(0))
    x = np.concatenate([np.clip(lanes(us), 0, 127), np.clip(lanes(them), 0, 127)])
    h1 = np.clip((b1 + w1.astype(np.int64) @ x) >> 6, 0, 127)
    h2 = np.clip((b2 + w2[:, :16].astype(np.int64) @ h1) >> 6, 0, 127)
    p = int(b3 + w3.astype(np.int64) @ h2)
    mat = int(m[us, bucket].sum() - m[them, bucket].sum())
    mat = int(mat / 2)
    return int((mat * 128 + p * 128) / 2048)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", required=True)
    ap.add_argument("--features", type=int, default=10530)
    ap.add_argument("--factor", type=int, default=-1,
                    help="rows per king bucket to share (default: the Janggi layout's 1170; 0: none)")
    ap.add_argument("--out", required=True)
    ap.add_argument("--epochs", type=int, default=30)
    ap.add_argument("--minutes", type=float, default=0.0,
                    help="train for this long, step sizes falling with the time used (0: by epochs)")
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--batch", type=int, default=8192)
    ap.add_argument("--lambda", dest="lam", type=float, default=1.0,
                    help="weight of the search score against the game result")
    ap.add_argument("--held", type=float, default=0.02, help="share of every file held out")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--lr", type=float, default=1e-3, help="step size of the layer weights")
    ap.add_argument("--bucket-rows", choices=("on", "off"), default="on",
                    help="off: train the shared rows only")
    ap.add_argument("--bucket-decay", type=float, default=0.0,
                    help="per-step decay of the bucket rows towards the shared ones")
    ap.add_argument("--checkpoint", default="",
                    help="saved after every epoch; an existing one is resumed")
    args = ap.parse_args()
    factor = args.factor if args.factor >= 0 else (
        JANGGI_BUCKET_ROWS if args.features == JANGGI_FEATURES else 0)

    if args.bucket_rows == "off" and not factor:
        sys.exit("--bucket-rows off needs shared rows (--factor)")

    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    records, held = load_records(args.data, args.held)
    held = held[:100000]
    count = len(records) + len(held)
    print(f"{len(records)} training positions, {len(held)} held out", flush=True)
    train = tensors(records, args.features)
    valid = tensors(held, args.features)
    del records

    model = Network(args.features, factor)
    # Material and output weights are in engine units (hundreds), the others
    # near 1: each group gets a step size of its own scale.
    engine_units = [model.psqt.weight, model.psqt_shared.weight, model.l3, model.b3]
    if args.bucket_rows == "off":
        # Only the shared rows learn: nine times fewer weights for small data sets.
        model.ft.weight.requires_grad_(False)
        model.psqt.weight.requires_grad_(False)
    others = [p for p in model.parameters()
              if p.requires_grad and all(p is not q for q in engine_units)]
    opt = torch.optim.Adam([{"params": others, "lr": args.lr},
                            {"params": [p for p in (model.psqt.weight, model.psqt_shared.weight)
                                        if p.requires_grad], "lr": 0.5},
                            {"params": [model.l3, model.b3], "lr": 0.2}])
    base_rates = [g["lr"] for g in opt.param_groups]
    first_epoch, used_before = 0, 0.0
    best, best_state = math.inf, None
    if args.checkpoint and os.path.exists(args.checkpoint):
        saved = torch.load(args.checkpoint)
        model.load_state_dict(saved["model"])
        opt.load_state_dict(saved["optimizer"])
        first_epoch, used_before = saved["epoch"], saved["seconds"]
        best, best_state = saved["best"], saved["best_model"]
        print(f"resumed after epoch {first_epoch} ({used_before:.0f} s)", flush=True)
    # Step sizes fall with the share of the budget (time or epochs) used.
    def factor_for(used):
        return 1.0 if used < 0.5 else 0.3 if used < 0.8 else 0.09

    start = time.time() - used_before
    for epoch in range(first_epoch + 1, args.epochs + 1):
        perm = torch.randperm(len(train[0]), generator=torch.Generator().manual_seed(args.seed + epoch))
        total, batches = 0.0, 0
        for i in range(0, len(perm), args.batch):
            used = ((time.time() - start) / (args.minutes * 60) if args.minutes
                    else (epoch - 1 + i / len(perm)) / args.epochs)
            for group, base in zip(opt.param_groups, base_rates):
                group["lr"] = base * factor_for(used)
            idx = perm[i:i + args.batch]
            loss = loss_of(model, [t[idx] for t in train], args.lam)
            opt.zero_grad()
            loss.backward()
            opt.step()
            if args.bucket_decay and model.ft.weight.requires_grad:
                # Bucket rows decay towards the shared rows they add to.
                with torch.no_grad():
                    model.ft.weight.mul_(1.0 - args.bucket_decay * factor_for(used))
            model.clip()
            total += loss.item()
            batches += 1
        with torch.no_grad():
            expected = win_rate(model, valid)
            vloss, vscore, vresult = (loss_against(expected, valid, lam).item()
                                      for lam in (args.lam, 1.0, 0.0))
        print(f"epoch {epoch}: train {total / max(1, batches):.5f} held out {vloss:.5f} (score {vscore:.5f}, result {vresult:.5f}) "
              f"({time.time() - start:.0f} s)", flush=True)
        # The file holds the epoch with the lowest held-out loss so far, so a
        # stopped run leaves a network and overfitting never replaces a better one.
        if vloss < best:
            best = vloss
            description = f"corvantis self-play network, {count} positions, {epoch} epochs"
            write_network(model, description, args.out)
            best_state = {k: v.clone() for k, v in model.state_dict().items()}
        if args.checkpoint:
            torch.save({"model": model.state_dict(), "optimizer": opt.state_dict(),
                        "epoch": epoch, "seconds": time.time() - start, "best": best,
                        "best_model": best_state}, args.checkpoint)
        if args.minutes and time.time() - start > args.minutes * 60:
            break

    # The quantised network must say what the float one (the best epoch's) says.
    if best_state is not None:
        model.load_state_dict(best_state)
    with open(args.out, "rb") as f:
        blob = f.read()
    desc_len = struct.unpack_from("<I", blob, 8)[0]
    with torch.no_grad():
        floats = model(valid[0][:200], valid[1][:200], valid[2][:200]).numpy()
    diffs = []
    for k in range(min(200, len(held))):
        fu = [f for f in held["us"][k] if f != 0xFFFF]
        ft = [f for f in held["them"][k] if f != 0xFFFF]
        diffs.append(integer_eval(blob, args.features, desc_len, fu, ft, int(held["pieces"][k])) - floats[k])
    diffs = np.abs(np.array(diffs))
    print(f"quantisation error over {len(diffs)} positions: mean {diffs.mean():.1f}, "
          f"max {diffs.max():.1f} engine units")


def write_network(model, description, path):
    blob = quantise(model, description)
    with open(path + ".part", "wb") as f:
        f.write(blob)
    os.replace(path + ".part", path)
    print(f"wrote {path} ({len(blob)} bytes)", flush=True)


if __name__ == "__main__":
    main()
