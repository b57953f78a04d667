# Petrified walk: sideways pawns, a royal king that may not capture, and a
# knight, bishop, rook or queen turning into a wall when it captures.
import sys; import os; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pieces import *
class Petr(G):
    def moves(s,b,hand,c,ep):
        out=[]
        for nb,nh,nep in G.moves(s,b,hand,c,ep):
            if len(nb)<len(b):
                fr=[q for q in b if q not in nb][0]; to=[q for q in nb if b.get(q)!=nb[q]][0]
                t=b[fr][1]
                if t=='K': continue          # the royal commoner may not capture
                if t in 'NBRQ': nb=dict(nb); nb[to]=('x','#')
            out.append((nb,nh,nep))
        return out
CH='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR'
P=E([(0,1),(1,0),(-1,0)],mode='m')+E([(1,1),(-1,1)],mode='c')+E([(0,2)],mode='m',kind='lame',init=True)
g=Petr(8,8,CH,std(P=P),royal=('K',),promotypes=('Q','R','B','N'))
print(g.perft(int(sys.argv[1])))
