# Generic walk: pieces as quiet and capture entries (steps, rides, hoppers,
# cannons, lame leaps, initial-only moves), several royal types and drops.
import sys
ORTH=[(1,0),(-1,0),(0,1),(0,-1)]; DIAG=[(1,1),(1,-1),(-1,1),(-1,-1)]
KNI=[(a,b) for a in (-2,-1,1,2) for b in (-2,-1,1,2) if abs(a)!=abs(b)]
CAM=[(a,b) for a in (-3,-1,1,3) for b in (-3,-1,1,3) if abs(a)!=abs(b)]
def E(vs,lim=1,mode='mc',kind='step',init=False): return [(x,y,lim,mode,kind,init) for x,y in vs]
R=E(ORTH,0); B=E(DIAG,0); N=E(KNI); K=E(ORTH+DIAG); Q=R+B; F=E(DIAG); W=E(ORTH)
ALF=E([(2*a,2*b) for a,b in DIAG]); DAB=E([(2*a,2*b) for a,b in ORTH])
PAWN=E([(0,1)],mode='m')+E([(1,1),(-1,1)],mode='c')+E([(0,2)],mode='m',kind='lame',init=True)
def block(dx,dy):
    if abs(dx)==abs(dy): return (dx//abs(dx)*(abs(dx)-1) if dx else 0, dy//abs(dy)*(abs(dy)-1) if dy else 0) if abs(dx)==2 else None
    if dx==0: return (0, dy//abs(dy))
    if dy==0: return (dx//abs(dx),0)
    return (dx//abs(dx),0) if abs(dx)>abs(dy) else (0,dy//abs(dy))

class G:
    def __init__(s,Wd,Ht,fen,defs,royal=('K',),pawns=('P',),promo=None,promotypes=(),double=None,
                 hand=None,dropreg=None,ep=True,region=None):
        s.W,s.H=Wd,Ht; s.defs=defs; s.royal=royal; s.pawns=pawns
        s.promo=promo or {'w':{(f,Ht-1) for f in range(Wd)},'b':{(f,0) for f in range(Wd)}}
        s.promotypes=promotypes; s.double=double or {'w':{1},'b':{Ht-2}}
        s.region=region; s.dropreg=dropreg; s.epok=ep; s.dsq=bool(s.double['w']) and isinstance(next(iter(s.double['w'])),tuple)
        s.walls=set(); b={}
        for i,row in enumerate(fen.split('/')):
            r=Ht-1-i; f=0; j=0
            while j<len(row):
                if row[j].isdigit():
                    k=j
                    while k<len(row) and row[k].isdigit(): k+=1
                    f+=int(row[j:k]); j=k; continue
                if row[j]=='*': s.walls.add((f,r))
                else: b[(f,r)]=('w' if row[j].isupper() else 'b', row[j].upper())
                f+=1; j+=1
        s.board=b; s.hand=hand or {'w':{},'b':{}}
    def on(s,t): return 0<=t[0]<s.W and 0<=t[1]<s.H and t not in s.walls
    def gen(s,b,p,c,t,want,attack_only=False):
        sg=1 if c=='w' else -1; out=[]
        for dx,dy,lim,mode,kind,init in s.defs[t]:
            if want not in mode: continue
            if init and not (p in s.double[c] if s.dsq else p[1] in s.double[c]): continue
            dx*=sg; dy*=sg
            if kind=='lame':
                bl=block(dx,dy); q=(p[0]+dx,p[1]+dy)
                if bl and (p[0]+bl[0]*sg*sg,p[1]+bl[1]*sg*sg) in b: continue
                if bl and not s.on((p[0]+bl[0],p[1]+bl[1])): continue
                if not s.on(q): continue
                o=b.get(q)
                if want=='m' and o is None: out.append(q)
                if want=='c' and o and o[0]!=c and o[0]!='x': out.append(q)
                continue
            x,y=p; n=0; hurdle=False
            while True:
                x+=dx; y+=dy; n+=1
                if not s.on((x,y)): break
                o=b.get((x,y))
                if kind=='step':
                    if o is None:
                        if want=='m': out.append((x,y))
                    else:
                        if want=='c' and o[0]!=c and o[0]!='x': out.append((x,y))
                        break
                    if lim and n>=lim: break
                elif kind=='hop1':   # grasshopper: land right behind the first piece
                    if o is not None:
                        q=(x+dx,y+dy)
                        if s.on(q):
                            oq=b.get(q)
                            if want=='m' and oq is None: out.append(q)
                            if want=='c' and oq and oq[0]!=c: out.append(q)
                        break
                elif kind=='cannon': # capture over exactly one screen
                    if not hurdle:
                        if o is not None: hurdle=True
                    elif o is not None:
                        if want=='c' and o[0]!=c: out.append((x,y))
                        break
        return out
    def attacked(s,b,sq,by):
        for p,(c,t) in b.items():
            if c==by and sq in s.gen(b,p,c,t,'c'): return True
        return False
    def moves(s,b,hand,c,ep):
        res=[]; o='b' if c=='w' else 'w'
        for p,(pc,t) in list(b.items()):
            if pc!=c: continue
            for want in ('m','c'):
                for q in s.gen(b,p,c,t,want):
                    if s.region and t in s.region and q[1] not in s.region[t][c]: continue
                    nep=None
                    if t in s.pawns and want=='m' and abs(q[1]-p[1])==2 and s.epok: nep=((q[0],(p[1]+q[1])//2),q)
                    if t in s.pawns and q in s.promo[c] and s.promotypes:
                        for pt in s.promotypes: res.append((p,q,pt,None,None))
                    else: res.append((p,q,None,None,nep))
            if t in s.pawns and ep and s.epok:
                sg=1 if c=='w' else -1
                for dx in (-1,1):
                    if (p[0]+dx,p[1]+sg)==ep[0] and ep[1][1]==p[1] and abs(ep[1][0]-p[0])==1:
                        res.append((p,ep[0],None,ep[1],None))
        for t,n in hand[c].items():
            if n<=0: continue
            for f in range(s.W):
                for r in range(s.H):
                    q=(f,r)
                    if q in b or not s.on(q): continue
                    if s.dropreg and q not in s.dropreg[c]: continue
                    res.append((None,q,t,None,None))
        legal=[]
        for p,q,pt,cap,nep in res:
            nb=dict(b); nh={'w':dict(hand['w']),'b':dict(hand['b'])}
            if p is None: nb[q]=(c,pt); nh[c][pt]-=1
            else:
                pc=nb.pop(p)
                if cap: del nb[cap]
                nb[q]=(c,pt) if pt else pc
            bad=False
            for rq,(cc,tt) in nb.items():
                if cc==c and tt in s.royal and s.attacked(nb,rq,o): bad=True; break
            if not bad: legal.append((nb,nh,nep))
        return legal
    def perft(s,d,b=None,h=None,c='w',ep=None):
        if b is None: b,h=s.board,s.hand
        if d==0: return 1
        ms=s.moves(b,h,c,ep)
        if d==1: return len(ms)
        o='b' if c=='w' else 'w'
        return sum(s.perft(d-1,nb,nh,o,nep) for nb,nh,nep in ms)

CH='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR'
def std(**kw):
    d={'P':PAWN,'N':N,'B':B,'R':R,'Q':Q,'K':K}; d.update(kw); return d
V={}
V['coregal']=lambda: G(8,8,CH,std(),royal=('K','Q'),promotypes=('Q','R','B','N'))
V['courier']=lambda: G(12,8,'rnebmk1wbenr/1ppppp1pppp1/6f5/p5p4p/P5P4P/6F5/1PPPPP1PPPP1/RNEBMK1WBENR',
    std(P=E([(0,1)],mode='m')+E([(1,1),(-1,1)],mode='c'),E=ALF,F=F,W=W,M=K),promotypes=('F',))
V['asean']=lambda: G(8,8,'rnbqkbnr/8/pppppppp/8/8/PPPPPPPP/8/RNBQKBNR',
    std(P=E([(0,1)],mode='m')+E([(1,1),(-1,1)],mode='c'),Q=F,B=F+E([(0,1)])),promotypes=('N','R','Q','B'))
V['ai-wok']=lambda: G(8,8,'rnsaksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKASNR',
    {'P':E([(0,1)],mode='m')+E([(1,1),(-1,1)],mode='c'),'N':N,'R':R,'S':F+E([(0,1)]),'A':R+N+F,'K':K},
    promo={'w':{(f,r) for f in range(8) for r in (5,6,7)},'b':{(f,r) for f in range(8) for r in (0,1,2)}},promotypes=('A',))
V['grasshopper']=lambda: G(8,8,'rnbqkbnr/gggggggg/pppppppp/8/8/PPPPPPPP/GGGGGGGG/RNBQKBNR',
    std(P=E([(0,1)],mode='m')+E([(1,1),(-1,1)],mode='c'),G=E(ORTH+DIAG,kind='hop1')),promotypes=('N','B','R','Q','G'))
V['shako']=lambda: G(10,10,'c8c/ernbqkbnre/pppppppppp/10/10/10/10/PPPPPPPPPP/ERNBQKBNRE/C8C',
    std(E=F+ALF,C=E(ORTH,0,'m')+E(ORTH,0,'c','cannon')),double={'w':{2},'b':{7}},promotypes=('N','B','R','Q','E','C'))
V['paradigm']=lambda: G(8,8,CH,std(B=B+E(KNI,kind='lame')),promotypes=('N','R','Q','B'))
V['pawnsideways']=lambda: G(8,8,CH,std(P=E([(0,1),(1,0),(-1,0)],mode='m')+E([(1,1),(-1,1)],mode='c')+E([(0,2)],mode='m',kind='lame',init=True)),promotypes=('N','B','R','Q'))
V['pawnback']=lambda: G(8,8,CH,std(P=E([(0,1)],mode='m')+E([(1,1),(-1,1)],mode='c')+E([(0,2)],mode='m',kind='lame',init=True)+E([(0,-1)],mode='m')),promotypes=('N','B','R','Q'),region={'P':{'w':set(range(1,8)),'b':set(range(0,7))}})
V['berolina']=lambda: G(8,8,CH,std(P=E([(1,1),(-1,1)],mode='m')+E([(0,1)],mode='c')+E([(2,2),(-2,2)],mode='m',kind='lame',init=True)),promotypes=('N','B','R','Q'),ep=False)
V['legan']=lambda: G(8,8,'knbrp3/bqpp4/npp5/rp1p3P/p3P1PR/5PPN/4PPQB/3PRBNK',
    std(P=E([(-1,1)],mode='m')+E([(0,1),(-1,0)],mode='c')),double={'w':set(),'b':set()},ep=False)
V['torpedo']=lambda: G(8,8,CH,std(),double={'w':set(range(8)),'b':set(range(8))},promotypes=('N','B','R','Q'))
V['dragon']=lambda: G(8,8,CH,std(D=B+N),hand={'w':{'D':1},'b':{'D':1}},
    dropreg={'w':{(f,0) for f in range(8)},'b':{(f,7) for f in range(8)}},promotypes=('N','B','R','Q','D'))
V['pocketknight']=lambda: G(8,8,CH,std(),hand={'w':{'N':1},'b':{'N':1}},promotypes=('N','B','R','Q'))
V['wolf']=lambda: G(8,10,'qwfrbbnk/pssppssp/1pp2pp1/8/8/8/8/1PP2PP1/PSSPPSSP/KNBBRFWQ',
    std(F=B+N,W=R+N,N=E(KNI,0),S=E([(0,1),(1,1),(-1,1)])+E([(0,2)],mode='m',kind='lame',init=True),E=E(KNI,0)+Q),
    pawns=('P','S'),double={'w':{(f,1) for f in range(8)}|{(1,2),(2,2),(5,2),(6,2)},'b':{(f,8) for f in range(8)}|{(1,7),(2,7),(5,7),(6,7)}},promotypes=('B','R','Q','F','W'))
if __name__=='__main__':
    print(V[sys.argv[1]]().perft(int(sys.argv[2])))
