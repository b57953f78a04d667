# Runs every walk and compares its count with the perft table.
#
# Each walk is a small program written from the rules alone, sharing no
# code with the engine, so a count on which both agree has been found twice.
# Usage: python3 run_all.py [variant ...]   (about ten minutes for all)
import os, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
# variant, FEN or "startpos", depth, walk script, its arguments
WALKS = [
    ("flipello10", 6, "board_games.py", ["reversi10"]), ("flipersi", 6, "board_games.py", ["flipersi"]),
    ("fox-and-hounds", 6, "board_games.py", ["fox"]), ("snailtrail", 6, "board_games.py", ["snail"]),
    ("joust", 6, "board_games.py", ["joust"]), ("clobber", 3, "board_games.py", ["clobber"]),
    ("ataxx", 4, "board_games.py", ["ataxx"]), ("jesonmor", 4, "board_games.py", ["jesonmor"]),
    ("breakthrough", 4, "board_games.py", ["breakthrough"]),
] + [(v, d, "chess_like.py", [v]) for v, d in [
    ("amazon", 4), ("almost", 4), ("sortofalmost", 4), ("chigorin", 4), ("perfect", 3),
    ("chancellor", 4), ("modern", 4), ("centaur", 3), ("gustav3", 4), ("raazuvaa", 5),
    ("chaturanga", 4), ("gardner", 5), ("losalamos", 5), ("nightrider", 3), ("hoppelpoppel", 4),
    ("newzealand", 4), ("troitzky", 4), ("threekings", 4), ("extinction", 4), ("tencubed", 3),
    ("omicron", 3), ("opulent", 3)]] + [
    ("georgian", 4, "chess_like.py", ["amazon"]), ("kinglet", 4, "chess_like.py", ["extinction"]),
    ("koedem", 4, "chess_like.py", ["extinction"]),
] + [(v, d, "pieces.py", [v]) for v, d in [
    ("coregal", 4), ("courier", 3), ("asean", 4), ("ai-wok", 3), ("grasshopper", 3), ("shako", 3),
    ("paradigm", 4), ("pawnback", 4), ("pawnsideways", 4), ("berolina", 3), ("legan", 5),
    ("torpedo", 4), ("dragon", 4), ("pocketknight", 3), ("wolf", 3)]] + [
    ("minixiangqi", 4, "xiangqi.py", ["minixiangqi"]), ("manchu", 3, "xiangqi.py", ["manchu"]),
    ("xiangqi", 3, "xiangqi.py", ["xiangqi"]),
] + [(v, d, "shogi.py", [v]) for v, d in [
    ("shogi", 4), ("minishogi", 4), ("euroshogi", 4), ("gorogoro", 4), ("judkins", 4),
    ("okisakishogi", 3), ("torishogi", 4), ("yarishogi", 4), ("shoshogi", 4)]] + [
    ("kyotoshogi", 5, "turning_shogi.py", ["kyotoshogi"]), ("micro", 5, "turning_shogi.py", ["micro"]),
    ("dobutsu", 6, "dobutsu.py", []), ("cambodian", 4, "cambodian.py", []),
    ("karouk", 4, "cambodian.py", []), ("atomar", 4, "atomic.py", []),
    ("nocheckatomic", 4, "atomic.py", []), ("petrified", 4, "petrified.py", []),
    ("seirawan", 3, "gating.py", ["seirawan"]), ("shouse", 3, "gating.py", ["shouse"]),
    ("spartan", 3, "spartan.py", []), ("shatar", 4, "shatar.py", []),
]


def table():
    counts = {}
    with open(os.path.join(HERE, "..", "perft.txt")) as f:
        for line in f:
            line = line.split("#")[0].strip()
            if not line:
                continue
            v, fen, d, n = [x.strip() for x in line.split(";")]
            counts[(v, fen, int(d))] = int(n)
    return counts


def main():
    counts = table()
    wanted = set(sys.argv[1:])
    bad = 0
    for variant, depth, script, args in WALKS:
        if wanted and variant not in wanted:
            continue
        # the depth goes last, after the walk's own arguments
        cmd = [sys.executable, os.path.join(HERE, script)] + args + [str(depth)]
        got = int(subprocess.run(cmd, capture_output=True, text=True, check=True).stdout.split()[-1])
        expected = counts.get((variant, "startpos", depth))
        status = "ok" if got == expected else "DIFFERS"
        bad += status != "ok"
        print(f"{variant} depth {depth}: walk {got}, table {expected} {status}", flush=True)
    # Janggi: every line of the table under all four rule sets
    if not wanted or wanted & {"janggi", "janggitraditional", "janggimodern", "janggicasual"}:
        for (v, fen, d), n in sorted(counts.items()):
            if not v.startswith("janggi") or (wanted and v not in wanted):
                continue
            cmd = [sys.executable, os.path.join(HERE, "janggi.py"), v, str(d)]
            if fen != "startpos":
                cmd.append(fen.split()[0])
            got = int(subprocess.run(cmd, capture_output=True, text=True, check=True).stdout.split()[-1])
            bad += got != n
            print(f"{v} {fen} depth {d}: walk {got}, table {n} {'ok' if got == n else 'DIFFERS'}", flush=True)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
