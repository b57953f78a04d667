# Spartan walk: a black move is refused only when it leaves both black
# kings attacked.
import sys; import os; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pieces import *
A4=[(2,2),(2,-2),(-2,2),(-2,-2)]
HOP=E([(1,1),(-1,1)],mode='m')+E([(0,1)],mode='c')+E(A4,mode='m',init=True)
LT=F+E(A4)+E([(1,0),(-1,0)],mode='m')
CAP=W+DAB
class Sp(G):
    def moves(s,b,hand,c,ep):
        o='b' if c=='w' else 'w'
        s.royal=('K',) if c=='w' else ()
        res=G.moves(s,b,hand,c,ep)
        if c=='b':
            keep=[]
            for nb,nh,nep in res:
                ks=[q for q,(cc,tt) in nb.items() if cc=='b' and tt=='K']
                if ks and all(s.attacked(nb,k,'w') for k in ks): continue
                keep.append((nb,nh,nep))
            res=keep
        return res
g=Sp(8,8,'lgkcckwl/hhhhhhhh/8/8/8/8/PPPPPPPP/RNBQKBNR',std(H=HOP,L=LT,C=CAP,G=R+F,W=B+N),
     pawns=('P',),double={'w':{1},'b':{6}},promotypes=('Q','R','B','N'))
print(g.perft(int(sys.argv[1])))
