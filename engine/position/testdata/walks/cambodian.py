# Makruk walk with the Cambodian first moves: the unmoved king's leap, the
# unmoved fers's two-square advance, and the king's right lost when a rook
# arrives on its file or rank (lines taken on the empty board).
import sys; import os; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pieces import *
MP=E([(0,1)],mode='m')+E([(1,1),(-1,1)],mode='c')
KSQ={'w':(3,0),'b':(4,7)}; MSQ={'w':(4,0),'b':(3,7)}
class Camb(G):
    def __init__(s):
        G.__init__(s,8,8,'rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR',
                   {'P':MP,'N':N,'R':R,'S':F+E([(0,1)]),'M':F,'K':K},
                   promo={'w':{(f,r) for f in range(8) for r in (5,6,7)},'b':{(f,r) for f in range(8) for r in (0,1,2)}},promotypes=('M',))
        s.hand={'w':{},'b':{},'r':frozenset([KSQ['w'],MSQ['w'],KSQ['b'],MSQ['b']])}
    def moves(s,b,hand,c,ep):
        o='b' if c=='w' else 'w'; sg=1 if c=='w' else -1
        rights=hand['r']; res=[]
        plain=G.moves(s,{**b},{'w':{},'b':{}},c,ep)
        cand=[(nb,None) for nb,nh,nep in plain]
        if KSQ[c] in rights and b.get(KSQ[c])==(c,'K'):
            for dx in (-2,2):
                q=(KSQ[c][0]+dx,KSQ[c][1]+sg)
                if s.on(q) and q not in b:
                    nb=dict(b); nb[q]=nb.pop(KSQ[c])
                    if not s.attacked(nb,q,o): cand.append((nb,None))
        if MSQ[c] in rights and b.get(MSQ[c])==(c,'M'):
            q=(MSQ[c][0],MSQ[c][1]+2*sg)
            if q not in b:
                nb=dict(b); nb[q]=nb.pop(MSQ[c])
                k=[x for x,(cc,tt) in nb.items() if cc==c and tt=='K'][0]
                if not s.attacked(nb,k,o): cand.append((nb,None))
        for nb,_ in cand:
            fr=[q for q in b if q not in nb or nb[q]!=b[q]]
            frm=[q for q in b if q not in nb][0]; to=[q for q in nb if b.get(q)!=nb[q]][0]
            r=set(rights); r.discard(frm); r.discard(to)
            if b[frm][1]=='R':
                ok=KSQ[o]
                if ok in r and (to[0]==ok[0] or to[1]==ok[1]): r.discard(ok)
            res.append((nb,{'w':{},'b':{},'r':frozenset(r)},None))
        return res
print(Camb().perft(int(sys.argv[1])))
