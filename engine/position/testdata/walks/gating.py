# Seirawan walk: H or E may be brought in on the back-rank square a piece
# leaves for the first time; shouse adds drops of the pieces in hand.
import sys; import os; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pieces import *
CH='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR'
class Seir(G):
    def __init__(s,drops):
        G.__init__(s,8,8,CH,std(H=B+N,E=R+N),promotypes=('Q','R','B','N','H','E'),
                   hand={'w':{'H':1,'E':1},'b':{'H':1,'E':1}})
        s.drops=drops
        s.hand['g']=frozenset([(f,0) for f in range(8)]+[(f,7) for f in range(8)])
    def moves(s,b,hand,c,ep):
        o='b' if c=='w' else 'w'
        h2={'w':dict(hand['w']),'b':dict(hand['b'])}
        if not s.drops: h2={'w':{},'b':{}}
        base=G.moves(s,b,h2,c,ep)
        out=[]
        for nb,nh,nep in base:
            gone=[q for q in b if q not in nb]
            nh={'w':dict(hand['w']),'b':dict(hand['b'])}
            if not gone:   # a drop
                to=[q for q in nb if q not in b][0]; t=nb[to][1]; nh[c][t]-=1
                out.append((nb,{**nh,'g':hand['g']},nep)); continue
            frm=gone[0]; to=[q for q in nb if b.get(q)!=nb[q]][0]
            g=set(hand['g']); g.discard(frm); g.discard(to)
            out.append((nb,{**nh,'g':frozenset(g)},nep))
            if frm in hand['g']:
                for t,n in hand[c].items():
                    if n<=0: continue
                    gb=dict(nb); gb[frm]=(c,t)
                    k=[x for x,(cc,tt) in gb.items() if cc==c and tt=='K'][0]
                    if s.attacked(gb,k,o): continue
                    gh={'w':dict(hand['w']),'b':dict(hand['b'])}; gh[c][t]-=1
                    out.append((gb,{**gh,'g':frozenset(g)},nep))
        return out
print(Seir(sys.argv[1]=='shouse').perft(int(sys.argv[2])))
