# Shogi-family walker written from the rules (drops, promotion zones,
# forced promotion, immobile pieces, doubled pawns, pawn-drop mate).
import sys
ORTH=[(1,0),(-1,0),(0,1),(0,-1)]; DIAG=[(1,1),(1,-1),(-1,1),(-1,-1)]
def S(vs,lim=1): return [(x,y,lim) for x,y in vs]
KING=S(ORTH+DIAG); GOLD=S(ORTH+[(1,1),(-1,1)]); SILVER=S(DIAG+[(0,1)])
PAWN=S([(0,1)]); LANCE=S([(0,1)],0); SKNIGHT=S([(1,2),(-1,2)])
ROOK=S(ORTH,0); BISHOP=S(DIAG,0); HORSE=BISHOP+S(ORTH); DRAGON=ROOK+S(DIAG)
KNIGHT=S([(a,b) for a in (-2,-1,1,2) for b in (-2,-1,1,2) if abs(a)!=abs(b)])
class Shogi:
    def __init__(s,W,H,fen,defs,promote,zone,mandatory=False,immob=True,nifu=1,dropmate=True,royal='K',pawn='P',drops=True):
        s.W,s.H=W,H; s.defs=defs; s.promote=promote; s.base={v:k for k,v in promote.items()}
        s.zone=zone; s.mand=mandatory; s.immob=immob; s.nifu=nifu; s.dropmate=dropmate; s.royal=royal; s.pawn=pawn; s.drops=drops
        b={}
        for i,row in enumerate(fen.split('/')):
            r=H-1-i; f=0; j=0
            while j<len(row):
                ch=row[j]
                if ch.isdigit():
                    k=j
                    while k<len(row) and row[k].isdigit(): k+=1
                    f+=int(row[j:k]); j=k; continue
                prom=False
                if ch=='+': prom=True; j+=1; ch=row[j]
                t=ch.upper()
                if prom: t=promote[t]
                b[(f,r)]=('w' if ch.isupper() else 'b',t); f+=1; j+=1
        s.b=b
    def on(s,q): return 0<=q[0]<s.W and 0<=q[1]<s.H
    def targets(s,b,p,c,t):
        sg=1 if c=='w' else -1; out=[]
        for dx,dy,lim in s.defs[t]:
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
    def mobile(s,q,c,t):
        return bool(s.targets({},q,c,t))
    def attacked(s,b,k,by):
        return any(c==by and k in s.targets(b,p,c,t) for p,(c,t) in b.items())
    def king(s,b,c):
        for q,(cc,t) in b.items():
            if cc==c and t==s.royal: return q
    def pseudo(s,b,h,c):
        res=[]
        for p,(cc,t) in list(b.items()):
            if cc!=c: continue
            for q in s.targets(b,p,c,t):
                cap=b.get(q)
                can=t in s.promote and (p in s.zone[c] or q in s.zone[c])
                opts=[]
                if can:
                    opts.append(s.promote[t])
                    if not s.mand: opts.append(t)
                else: opts.append(t)
                for nt in opts:
                    if s.immob and not s.mobile(q,c,nt): continue
                    nb=dict(b); del nb[p]; nb[q]=(c,nt)
                    nh={'w':dict(h['w']),'b':dict(h['b'])}
                    if cap and s.drops:
                        bt=s.base.get(cap[1],cap[1]); nh[c][bt]=nh[c].get(bt,0)+1
                    res.append((nb,nh,False))
        for t,n in h[c].items():
            if n<=0: continue
            for f in range(s.W):
                if t==s.pawn and s.nifu and sum(1 for r in range(s.H) if b.get((f,r))==(c,s.pawn))>=s.nifu: continue
                for r in range(s.H):
                    q=(f,r)
                    if q in b: continue
                    if s.immob and not s.mobile(q,c,t): continue
                    nb=dict(b); nb[q]=(c,t); nh={'w':dict(h['w']),'b':dict(h['b'])}; nh[c][t]-=1
                    res.append((nb,nh,t==s.pawn))
        return res
    def legal(s,b,h,c):
        o='b' if c=='w' else 'w'; out=[]
        for nb,nh,pawndrop in s.pseudo(b,h,c):
            k=s.king(nb,c)
            if k and s.attacked(nb,k,o): continue
            if pawndrop and s.dropmate:
                ok=s.king(nb,o)
                if ok and s.attacked(nb,ok,c) and not s.legal(nb,nh,o): continue
            out.append((nb,nh))
        return out
    def perft(s,d,b=None,h=None,c='w'):
        if b is None: b,h=s.b,{'w':{},'b':{}}
        if d==0: return 1
        ms=s.legal(b,h,c)
        if d==1: return len(ms)
        o='b' if c=='w' else 'w'
        return sum(s.perft(d-1,nb,nh,o) for nb,nh in ms)
def ranks(W,rs): return {(f,r) for f in range(W) for r in rs}
V={}
V['judkins']=lambda: Shogi(6,6,'rbnsgk/5p/6/6/P5/KGSNBR',{'P':PAWN,'N':SKNIGHT,'S':SILVER,'G':GOLD,'B':BISHOP,'R':ROOK,'K':KING,'+B':HORSE,'+R':DRAGON,'+S':GOLD,'+P':GOLD,'+N':GOLD},
    {'B':'+B','R':'+R','S':'+S','P':'+P','N':'+N'},{'w':ranks(6,(4,5)),'b':ranks(6,(0,1))})
V['gorogoro']=lambda: Shogi(5,6,'sgkgs/5/1ppp1/1PPP1/5/SGKGS',{'P':PAWN,'S':SILVER,'G':GOLD,'K':KING,'+S':GOLD,'+P':GOLD},
    {'S':'+S','P':'+P'},{'w':ranks(5,(4,5)),'b':ranks(5,(0,1))})
V['minishogi']=lambda: Shogi(5,5,'rbsgk/4p/5/P4/KGSBR',{'P':PAWN,'S':SILVER,'G':GOLD,'B':BISHOP,'R':ROOK,'K':KING,'+B':HORSE,'+R':DRAGON,'+S':GOLD,'+P':GOLD},
    {'B':'+B','R':'+R','S':'+S','P':'+P'},{'w':ranks(5,(4,)),'b':ranks(5,(0,))})
V['shogi']=lambda: Shogi(9,9,'lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL',{'P':PAWN,'L':LANCE,'N':SKNIGHT,'S':SILVER,'G':GOLD,'B':BISHOP,'R':ROOK,'K':KING,'+B':HORSE,'+R':DRAGON,'+S':GOLD,'+P':GOLD,'+N':GOLD,'+L':GOLD},
    {'B':'+B','R':'+R','S':'+S','P':'+P','N':'+N','L':'+L'},{'w':ranks(9,(6,7,8)),'b':ranks(9,(0,1,2))})
EURO_N=S([(1,2),(-1,2),(1,0),(-1,0)])
V['euroshogi']=lambda: Shogi(8,8,'1nbgkgn1/1r4b1/pppppppp/8/8/PPPPPPPP/1B4R1/1NGKGBN1',{'P':PAWN,'N':EURO_N,'G':GOLD,'B':BISHOP,'R':ROOK,'K':KING,'+B':HORSE,'+R':DRAGON,'+P':GOLD,'+N':GOLD},
    {'B':'+B','R':'+R','P':'+P','N':'+N'},{'w':ranks(8,(5,6,7)),'b':ranks(8,(0,1,2))},mandatory=True)
V['okisakishogi']=lambda: Shogi(10,10,'lnsgkqgsnl/1r6b1/pppppppppp/10/10/10/10/PPPPPPPPPP/1B6R1/LNSGQKGSNL',{'P':PAWN,'L':S([(0,1),(0,-1)],0),'N':KNIGHT,'S':SILVER,'G':GOLD,'B':BISHOP,'R':ROOK,'Q':ROOK+BISHOP,'K':KING,'+B':HORSE,'+R':DRAGON,'+S':GOLD,'+P':GOLD,'+N':GOLD,'+L':GOLD},
    {'B':'+B','R':'+R','S':'+S','P':'+P','N':'+N','L':'+L'},{'w':ranks(10,(7,8,9)),'b':ranks(10,(0,1,2))})
YN=S([(0,1)],0)+S([(1,2),(-1,2)]); YB=S([(1,1),(-1,1)])+S([(0,1)],0); YR=S([(0,1),(1,0),(-1,0)],0)
YG=S(ORTH+[(1,1),(-1,1)])+S([(0,-1)],0); YS=S([(0,1),(1,1),(-1,1)])+S([(0,-1)],0)
V['yarishogi']=lambda: Shogi(7,9,'rnnkbbr/7/ppppppp/7/7/7/PPPPPPP/7/RBBKNNR',{'P':PAWN,'N':YN,'B':YB,'R':YR,'K':KING,'+P':YS,'+N':YG,'+B':YG,'+R':ROOK},
    {'P':'+P','N':'+N','B':'+B','R':'+R'},{'w':ranks(7,(6,7,8)),'b':ranks(7,(0,1,2))})
FAL=S(DIAG+[(1,0),(-1,0),(0,1)]); CRANE=S(DIAG+[(0,1),(0,-1)])
LQ=S([(0,1)],0)+S([(1,-1)],0)+S([(-1,-1)]); RQ=S([(0,1)],0)+S([(-1,-1)],0)+S([(1,-1)])
PHEA=S([(-1,-1),(1,-1),(0,2)]); GOOSE=S([(2,2),(-2,2),(0,-2)])
EAGLE=KING+S([(0,-1)],0)+S([(1,1),(-1,1)],0)+S([(1,-1),(-1,-1)],2)
V['torishogi']=lambda: Shogi(7,7,'rpckcpl/3f3/sssssss/2s1S2/SSSSSSS/3F3/LPCKCPR',{'S':PAWN,'F':FAL,'C':CRANE,'L':LQ,'R':RQ,'P':PHEA,'K':KING,'+S':GOOSE,'+F':EAGLE},
    {'S':'+S','F':'+F'},{'w':ranks(7,(5,6)),'b':ranks(7,(0,1))},mandatory=True,nifu=2,pawn='S')

V['shoshogi']=lambda: Shogi(9,9,'lnsgkgsnl/1r2e2b1/ppppppppp/9/9/9/PPPPPPPPP/1B2E2R1/LNSGKGSNL',{'P':PAWN,'L':LANCE,'N':SKNIGHT,'S':SILVER,'G':GOLD,'B':BISHOP,'R':ROOK,'K':KING,'E':S(DIAG+[(1,0),(-1,0),(0,1)]),'+B':HORSE,'+R':DRAGON,'+S':GOLD,'+P':GOLD,'+N':GOLD,'+L':GOLD,'+E':KING},
    {'B':'+B','R':'+R','S':'+S','P':'+P','N':'+N','L':'+L','E':'+E'},{'w':ranks(9,(6,7,8)),'b':ranks(9,(0,1,2))},drops=False)

if __name__=='__main__':
    print(V[sys.argv[1]]().perft(int(sys.argv[2])))
