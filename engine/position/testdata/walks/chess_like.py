# A plain chess-like walker for cross-checking start-position perft counts.
# Pieces: lists of (dx, dy, limit, mode) with mode 'm' quiet, 'c' capture,
# 'mc' both; limit 1 = leap, 0 = unlimited ride, n = ride at most n steps.
# 'hop' entries: grasshopper-like, land directly behind the first piece.
import sys
ORTH=[(1,0),(-1,0),(0,1),(0,-1)]; DIAG=[(1,1),(1,-1),(-1,1),(-1,-1)]
KNI=[(a,b) for a in (-2,-1,1,2) for b in (-2,-1,1,2) if abs(a)!=abs(b)]
def L(vs,lim,mode): return [(x,y,lim,mode) for x,y in vs]
R=L(ORTH,0,'mc'); B=L(DIAG,0,'mc'); N=L(KNI,1,'mc'); K=L(ORTH+DIAG,1,'mc')
Q=R+B; F=L(DIAG,1,'mc'); W=L(ORTH,1,'mc'); ALF=L([(2,2),(2,-2),(-2,2),(-2,-2)],1,'mc')
PIECES={'N':N,'B':B,'R':R,'Q':Q,'K':K,'A':Q+N,'C':R+N,'H':B+N,'F':F,'E':ALF,'W':W,'M':K,
        'Z':K+N}  # letters are per-variant aliases, see VARIANTS

class Game:
    def __init__(s, W, H, fen, defs, royal='K', pawn='P', double=None, promo=None,
                 promotypes=(), royal_needed=True, walls=()):
        s.W,s.H=W,H; s.defs=defs; s.royal=royal; s.pawn=pawn
        s.double=double or {'w':{1},'b':{H-2}}; s.promo=promo or {'w':{H-1},'b':{0}}
        s.promotypes=promotypes; s.royal_needed=royal_needed; s.promo_sq=None
        s.board={}; s.walls=set()
        rows=fen.split('/')
        for i,row in enumerate(rows):
            r=H-1-i; f=0; j=0
            while j<len(row):
                ch=row[j]
                if ch.isdigit():
                    k=j
                    while k<len(row) and row[k].isdigit(): k+=1
                    f+=int(row[j:k]); j=k; continue
                if ch=='*': s.walls.add((f,r))
                else: s.board[(f,r)]=('w' if ch.isupper() else 'b', ch.upper())
                f+=1; j+=1
    def on(s,t): return 0<=t[0]<s.W and 0<=t[1]<s.H and t not in s.walls
    def targets(s,b,sq,c,t,want):
        # want 'm' or 'c': squares this piece reaches for quiet moves or captures
        sgn=1 if c=='w' else -1; out=[]
        for dx,dy,lim,mode in s.defs[t]:
            if want not in mode: continue
            dy*=sgn; n=0; x,y=sq
            while True:
                x+=dx; y+=dy; n+=1
                if not s.on((x,y)): break
                occ=b.get((x,y))
                if occ is None:
                    if want=='m': out.append((x,y))
                else:
                    if want=='c' and occ[0]!=c: out.append((x,y))
                    break
                if lim and n>=lim: break
        return out
    def attacked(s,b,sq,by):
        for p,(c,t) in b.items():
            if c!=by: continue
            if t==s.pawn:
                sgn=1 if c=='w' else -1
                if sq[1]-p[1]==sgn and abs(sq[0]-p[0])==1: return True
                continue
            for dx,dy,lim,mode in s.defs[t]:
                if 'c' not in mode: continue
                dy2=dy*(1 if c=='w' else -1); x,y=p; n=0
                while True:
                    x+=dx; y+=dy2; n+=1
                    if not s.on((x,y)): break
                    if (x,y)==sq: return True
                    if (x,y) in b: break
                    if lim and n>=lim: break
        return False
    def moves(s,b,c,ep):
        out=[]; sgn=1 if c=='w' else -1
        for p,(pc,t) in list(b.items()):
            if pc!=c: continue
            if t==s.pawn:
                one=(p[0],p[1]+sgn)
                dests=[]
                if s.on(one) and one not in b:
                    dests.append((one,None))
                    two=(p[0],p[1]+2*sgn)
                    if p[1] in s.double[c] and s.on(two) and two not in b: dests.append((two,one))
                for dx in (-1,1):
                    q=(p[0]+dx,p[1]+sgn)
                    if s.on(q) and q in b and b[q][0]!=c: dests.append((q,None))
                    elif ep and q==ep[0]: dests.append((q,'ep'))
                for q,x in dests:
                    if (q in s.promo_sq[c] if s.promo_sq else q[1] in s.promo[c]) and s.promotypes:
                        for pt in s.promotypes: out.append((p,q,pt,None))
                    else: out.append((p,q,None,x))
                continue
            for q in s.targets(b,p,c,t,'m')+s.targets(b,p,c,t,'c'): out.append((p,q,None,None))
        legal=[]
        for m in out:
            nb,nep=s.make(b,c,m)
            ks=[q for q,(cc,tt) in nb.items() if cc==c and tt==s.royal]
            if ks and s.attacked(nb,ks[0],'b' if c=='w' else 'w'): continue
            legal.append((nb,nep))
        return legal
    def make(s,b,c,m):
        p,q,pt,x=m; nb=dict(b); piece=nb.pop(p); nep=None
        if x=='ep':
            del nb[(q[0],p[1])]
        elif x is not None: nep=(x,q)
        nb[q]=(c,pt) if pt else piece
        return nb,nep
    def perft(s,d,b=None,c='w',ep=None):
        if b is None: b=s.board
        if d==0: return 1
        ms=s.moves(b,c,ep)
        if d==1: return len(ms)
        o='b' if c=='w' else 'w'
        return sum(s.perft(d-1,nb,o,nep) for nb,nep in ms)

def pawnish(): return {}
V={}
def std(extra=None):
    d={'N':N,'B':B,'R':R,'Q':Q,'K':K}
    if extra: d.update(extra)
    return d
V['amazon']=lambda: Game(8,8,'rnbakbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBAKBNR',std({'A':Q+N}))
V['almost']=lambda: Game(8,8,'rnbckbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBCKBNR',std({'C':R+N}))
V['sortofalmost']=lambda: Game(8,8,'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBCKBNR',std({'C':R+N}))
V['chigorin']=lambda: Game(8,8,'rbbqkbbr/pppppppp/8/8/8/8/PPPPPPPP/RNNCKNNR',std({'C':R+N}))
V['perfect']=lambda: Game(8,8,'cmqgkbnr/pppppppp/8/8/8/8/PPPPPPPP/CMQGKBNR',std({'C':R+N,'M':B+N,'G':Q+N}))
V['chancellor']=lambda: Game(9,9,'rnbqkcnbr/ppppppppp/9/9/9/9/9/PPPPPPPPP/RNBQKCNBR',std({'C':R+N}))
V['modern']=lambda: Game(9,9,'rnbqkmbnr/ppppppppp/9/9/9/9/9/PPPPPPPPP/RNBMKQBNR',std({'M':B+N}))
V['centaur']=lambda: Game(10,8,'rcnbqkbncr/pppppppppp/10/10/10/10/PPPPPPPPPP/RCNBQKBNCR',std({'C':K+N}))
V['gustav3']=lambda: Game(10,8,'arnbqkbnra/*pppppppp*/*8*/*8*/*8*/*8*/*PPPPPPPP*/ARNBQKBNRA',std({'A':Q+N}))
V['raazuvaa']=lambda: Game(8,8,'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR',std(),double={'w':set(),'b':set()},promotypes=('Q','R','B','N'))
V['chaturanga']=lambda: Game(8,8,'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR',{'N':N,'B':ALF,'R':R,'Q':F,'K':K},double={'w':set(),'b':set()},promotypes=('Q',))
V['gardner']=lambda: Game(5,5,'rnbqk/ppppp/5/PPPPP/RNBQK',std(),double={'w':set(),'b':set()},promotypes=('Q','R','B','N'))
V['losalamos']=lambda: Game(6,6,'rnqknr/pppppp/6/6/PPPPPP/RNQKNR',std(),double={'w':set(),'b':set()},promotypes=('Q','R','N'))
V['nightrider']=lambda: Game(8,8,'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR',std({'N':L(KNI,0,'mc')}))
V['hoppelpoppel']=lambda: Game(8,8,'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR',std({'N':L(KNI,1,'m')+L(DIAG,0,'c'),'B':L(DIAG,0,'m')+L(KNI,1,'c')}))
V['newzealand']=lambda: Game(8,8,'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR',std({'N':L(KNI,1,'m')+L(ORTH,0,'c'),'R':L(ORTH,0,'m')+L(KNI,1,'c')}))
V['wolf']=None
def troitzky():
    g=Game(10,10,'****qk****/**rnbbnr**/*pppppppp*/*8*/10/10/*8*/*PPPPPPPP*/**RNBBNR**/****QK****',std(),double={'w':{2},'b':{7}},promotypes=('Q','R','B','N'))
    sq=lambda t: ('abcdefghij'.index(t[0]),int(t[1:])-1)
    g.promo_sq={'w':{sq(t) for t in 'a6 j6 b8 i8 c9 d9 g9 h9 e10 f10'.split()},'b':{sq(t) for t in 'e1 f1 c2 d2 g2 h2 b3 i3 a5 j5'.split()}}
    return g
V['troitzky']=troitzky
V['threekings']=lambda: Game(8,8,'knbqkbnk/pppppppp/8/8/8/8/PPPPPPPP/KNBQKBNK',std(),royal=None)
V['extinction']=lambda: Game(8,8,'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR',std(),royal=None)
V['tencubed']=lambda: Game(10,10,'2cwamwc2/1rnbqkbnr1/pppppppppp/10/10/10/10/PPPPPPPPPP/1RNBQKBNR1/2CWAMWC2',
    std({'C':L([(2,0),(-2,0),(0,2),(0,-2)]+[(2,2),(2,-2),(-2,2),(-2,-2)]+ORTH,1,'mc'),
         'W':L([(a,b) for a in (-3,-1,1,3) for b in (-3,-1,1,3) if abs(a)!=abs(b)]+DIAG,1,'mc'),
         'A':B+N,'M':R+N}),double={'w':{2},'b':{7}})
V['omicron']=lambda: Game(12,10,'w**********w/*crnbqkbnrc*/*pppppppppp*/*10*/*10*/*10*/*10*/*PPPPPPPPPP*/*CRNBQKBNRC*/W**********W',
    std({'C':L([(2,0),(-2,0),(0,2),(0,-2)]+[(2,2),(2,-2),(-2,2),(-2,-2)]+ORTH,1,'mc'),
         'W':L([(a,b) for a in (-3,-1,1,3) for b in (-3,-1,1,3) if abs(a)!=abs(b)]+DIAG,1,'mc')}),double={'w':{2},'b':{7}})
V['opulent']=lambda: Game(10,10,'rw6wr/clbnqknbla/pppppppppp/10/10/10/10/PPPPPPPPPP/CLBNQKNBLA/RW6WR',
    {'R':R,'B':B,'Q':Q,'K':K,'A':B+N,'C':R+N,'N':N+W,
     'W':L([(a,b) for a in (-3,-1,1,3) for b in (-3,-1,1,3) if abs(a)!=abs(b)]+DIAG,1,'mc'),
     'L':F+L([(2,0),(-2,0),(0,2),(0,-2),(3,0),(-3,0),(0,3),(0,-3)],1,'mc')},double={'w':{2},'b':{7}})

if __name__=='__main__':
    g=V[sys.argv[1]](); print(g.perft(int(sys.argv[2])))

