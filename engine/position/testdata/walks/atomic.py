# Atomic chess walk: a capture removes the capturer and every non-pawn
# piece next to the arrival square; the kings are not royal.
import sys; import os; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pieces import *
class Atomic(G):
    def moves(s,b,hand,c,ep):
        out=[]
        for nb,nh,nep in G.moves(s,b,hand,c,ep):
            if len(nb)<len(b):   # a capture: the arrival square and its non-pawn neighbours go
                to=[q for q in nb if b.get(q)!=nb[q]][0]
                nb=dict(nb); del nb[to]
                for dx in (-1,0,1):
                    for dy in (-1,0,1):
                        q=(to[0]+dx,to[1]+dy)
                        if q in nb and nb[q][1]!='P': del nb[q]
            out.append((nb,nh,nep))
        return out
CH='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR'
g=Atomic(8,8,CH,std(),royal=(),promotypes=('Q','R','B','N'))
print(g.perft(int(sys.argv[1])))
