-- The template of the best-move cache "tovel.sqlite3": the client copies it
-- into the per-user configuration folder on first start.
--
-- One row per position: pos is the position key (board, side to move, rule
-- set), ply the depth of the search that found the move (the name is kept
-- from the first version of the cache), score the engine's score from the
-- side to move, move the reply as two squares such as "c3c4".
--
-- The index on pos keeps the default binary collation on purpose: keys that
-- differ only in letter case (Cho's pieces against Han's) are different
-- positions.

BEGIN;

CREATE TABLE bestmoves (
  id    INTEGER PRIMARY KEY,
  pos   TEXT    NOT NULL,
  ply   INTEGER NOT NULL,
  score INTEGER NOT NULL,
  move  TEXT    NOT NULL
);

CREATE UNIQUE INDEX bestmoves_pos ON bestmoves (pos);

COMMIT;
