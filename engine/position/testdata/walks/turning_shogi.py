# Kyoto and micro shogi walker: pieces turn over (promote or demote) as the
# rules say; captured pieces go to hand as their base side; drops either side.
import sys
ORTH=[(1,0),(-1,0),(0,1),(0,-1)]; DIAG=[(1,1),(1,-1),(-1,1),(-1,-1)]
def S(vs,lim=1): return [(x,y,lim) for x,y in vs]
MOVES={'K':S(ORTH+DIAG),'G':S(ORTH+[(1,1),(-1,1)]),'S':S(DIAG+[(0,1)]),'P':S([(0,1)]),
       'L':S([(0,1)],0),'N':S([(1,2),(-1,2)]),'B':S(DIAG,0),'R':S(ORTH,0)}
class Flip:
    def __init__(s,W,H,fen,prom,oncapture):
        s.W,s.H=W,H; s.prom=prom; s.onc=oncapture; b={}
        for i,row in enumerate(fen.split('/')):
            r=H-1-i; f=0; j=0
            while j<len(row):
                ch=row[j]
                if ch.isdigit(): f+=int(ch); j+=1; continue
                p=False
                if ch=='+': p=True; j+=1; ch=row[j]
                b[(f,r)]=('w' if ch.isupper() else 'b',ch.upper(),p); f+=1; j+=1
        s.b=b
    def face(s,base,p): return s.prom[base] if p else base
    def on(s,q): return 0<=q[0]<s.W and 0<=q[1]<s.H
    def targets(s,b,p,c,t):
        sg=1 if c=='w' else -1; out=[]
        for dx,dy,lim in MOVES[t]:
            dx*=sg; dy*=sg; x,y=p; n=0
            while True:
                x+=dx; y+=dy; n+=1
                if not s.on((x,y)): break
                o=b.get((x,y))
                if o is None: out.append((x,y))
                else:
                    if o[0]!=c: out.append((x,y))
                    break
                if lim and n>=lim: break
        return out
    def attacked(s,b,k,by):
        return any(c==by and k in s.targets(b,p,c,s.face(t,pr)) for p,(c,t,pr) in b.items())
    def king(s,b,c):
        for q,(cc,t,pr) in b.items():
            if cc==c and t=='K': return q
    def legal(s,b,h,c):
        o='b' if c=='w' else 'w'; res=[]
        for p,(cc,t,pr) in list(b.items()):
            if cc!=c: continue
            flippable=(t in s.prom)
            for q in s.targets(b,p,c,s.face(t,pr)):
                cap=b.get(q)
                if not flippable: np=[pr]
                elif s.onc: np=[not pr] if cap else [pr]
                else: np=[not pr]
                for npr in np:
                    nb=dict(b); del nb[p]; nb[q]=(c,t,npr)
                    nh={'w':dict(h['w']),'b':dict(h['b'])}
                    if cap: nh[c][cap[1]]=nh[c].get(cap[1],0)+1
                    res.append((nb,nh))
        for t,n in h[c].items():
            if n<=0: continue
            for f in range(s.W):
                for r in range(s.H):
                    if (f,r) in b: continue
                    for pr in ([False,True] if t in s.prom else [False]):
                        nb=dict(b); nb[(f,r)]=(c,t,pr); nh={'w':dict(h['w']),'b':dict(h['b'])}; nh[c][t]-=1
                        res.append((nb,nh))
        return [(nb,nh) for nb,nh in res if not s.attacked(nb,s.king(nb,c),o)]
    def perft(s,d,b=None,h=None,c='w'):
        if b is None: b,h=s.b,{'w':{},'b':{}}
        if d==0: return 1
        ms=s.legal(b,h,c)
        if d==1: return len(ms)
        o='b' if c=='w' else 'w'
        return sum(s.perft(d-1,nb,nh,o) for nb,nh in ms)
V={'kyotoshogi':lambda: Flip(5,5,'p+nks+l/5/5/5/+LSK+NP',{'P':'R','S':'B','L':'G','N':'G'},False),
   'micro':lambda: Flip(4,5,'kb+r+l/p3/4/3P/+L+RBK',{'B':'G','R':'G','P':'N','L':'S'},True)}
if __name__=='__main__': print(V[sys.argv[1]]().perft(int(sys.argv[2])))
