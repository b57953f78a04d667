#!/bin/sh
# Makes the sample records beside this script: two PGN records as the client
# saves them (a game saved while it was played, and an analysis record in
# which Han moved first), a GIB file of three games and a position file.
# Every file has CR LF line ends, as the client and the GIB program write
# them. The GIB file is code page 949 text, converted with iconv from the
# UTF-8 source in sources/. Run it again after changing anything here.
set -eu
cd "$(dirname "$0")"

# Standard input with a CR before every LF, written to the file named $1.
crlf() {
  sed 's/$/\r/' > "$1.partial"
  mv "$1.partial" "$1"
}

crlf tovel_sample_game.pgn <<'EOF'
[Result "*"]
[VariantFamily "janggi"]
[Event "Tovel Janggi Game"]
[Round "-"]
[Site "tovel-sample"]
[Date "2025.01.15"]
[White "Kim \"Chariot\" Park"] {plays Cho}
[Black "Pellu-Corvantis 261226"] {plays Han}
[Variant "janggicasual"]
[FEN "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w 0 1"]
[TovelEvaluationBasis "after-move"]

1. b0c2 {+0.30/8} h9g7 {+0.04/8}
2. i3h3 {+0.00/8} e8e9 {+0.01/8}
3. b2e2 {+0.07/8} f9e8 {-0.11/8}
4. e3f3 {+0.37/8} h7e7 {+0.02/8}
5. i0i4 {+0.66/8} e6d6 {-0.06/8}
6. c0e3 {+0.49/8} g6f6 {-0.46/8}
7. a3b3 {+0.73/8} b9c7 {-0.72/8}
8. e3c6 {+0.51/8} d6c6 {-1.21/8}
9. i4c4 {+1.62/8} g7e6 {-0.79/8}
10. c4c6 {+1.23/8} b7d7 {-1.24/8}
EOF

crlf tovel_sample_han_first.pgn <<'EOF'
[Event "Tovel Janggi Game"]
[Site "tovel-sample"]
[Date "2025.01.20"]
[Round "-"]
[White "Tovel Player"] {plays Cho}
[Black "Pellu-Corvantis 261226"] {plays Han}
[Result "0-1"] {Black wins}
[Variant "janggimodern"]
[VariantFamily "janggi"]
[FEN "reha1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b 0 1"]

1. @@@@ g9f7 {+0.75/5}
2. i3h3 {-0.72/5} g6h6 {+0.93/5}
3. h0g2 {-0.03/5} b7g7 {+2.26/5}
4. g3f3 {-0.71/5} g7c7 {+0.78/5}
5. h2e2 {-0.61/5} h9f6 {+1.64/5}
6. h3g3 {-0.29/5} i9g9 {+1.38/5}
7. b0c2 {-0.85/5} c6d6 {+1.96/5}
8. c3d3 {-0.27/5} c9d7 {+1.06/5}
EOF

crlf sample_position.fen <<'EOF'
r1eak1e1r/4a4/1ch1c1h2/p1pp1p2p/9/8R/1PP1EPPP1/2H1C2C1/4K4/R2A1AEH1 w 14 8
EOF

sed 's/$/\r/' sources/sample_games.gib.txt | iconv -f UTF-8 -t CP949 > sample_games.gib.partial
mv sample_games.gib.partial sample_games.gib
