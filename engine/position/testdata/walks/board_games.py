# Walks of the board games (reversi, fox and hounds, trails, clobber, ataxx,
# jesonmor, breakthrough), written from their rules.
import sys

def reversi(W, H, start, depth, centre_first=None):
    # board: dict (f,r) -> 'w'/'b'; passes when no move, game ends when neither can move
    dirs=[(df,dr) for df in (-1,0,1) for dr in (-1,0,1) if (df,dr)!=(0,0)]
    def moves(b, c):
        if centre_first:
            empt=[sq for sq in centre_first if sq not in b]
            if empt: return [(sq,[]) for sq in empt]
        o='b' if c=='w' else 'w'; res=[]
        for f in range(W):
            for r in range(H):
                if (f,r) in b: continue
                flips=[]
                for df,dr in dirs:
                    line=[]; x,y=f+df,r+dr
                    while 0<=x<W and 0<=y<H and b.get((x,y))==o: line.append((x,y)); x+=df; y+=dr
                    if line and 0<=x<W and 0<=y<H and b.get((x,y))==c: flips+=line
                if flips: res.append(((f,r),flips))
        return res
    def perft(b,c,d,passed):
        if d==0: return 1
        ms=moves(b,c); o='b' if c=='w' else 'w'
        if not ms:
            if passed: return 0
            return perft(b,o,d-1,True)
        n=0
        for sq,fl in ms:
            nb=dict(b); nb[sq]=c
            for x in fl: nb[x]=c
            n+=perft(nb,o,d-1,False)
        return n
    return perft(dict(start),'w',depth,False)

def fox(depth):
    # fox: one diagonal step any way; hounds: one diagonal step down; quiet only
    def perft(fx,hs,white,d):
        if d==0: return 1
        occ=set(hs)|{fx}
        if white:
            ms=[(fx[0]+a,fx[1]+b) for a in (-1,1) for b in (-1,1)]
            ms=[m for m in ms if 0<=m[0]<8 and 0<=m[1]<8 and m not in occ]
            if fx[1]==7: return 0
            return sum(perft(m,hs,False,d-1) for m in ms)
        n=0
        for h in hs:
            for a in (-1,1):
                m=(h[0]+a,h[1]-1)
                if 0<=m[0]<8 and 0<=m[1]<8 and m not in occ:
                    n+=perft(fx,tuple(sorted((set(hs)-{h})|{m})),True,d-1)
        return n
    return perft((4,0),((1,7),(3,7),(5,7),(7,7)),True,depth)

def trail(W,H,steps,wpos,bpos,depth):
    # a single piece per side moves quietly with the given steps and leaves a wall
    def perft(w,b,walls,white,d):
        if d==0: return 1
        me=w if white else b
        n=0
        for s in steps:
            m=(me[0]+s[0],me[1]+s[1])
            if not(0<=m[0]<W and 0<=m[1]<H) or m in walls or m==w or m==b: continue
            nw=walls|{me}
            n+= perft(m,b,nw,False,d-1) if white else perft(w,m,nw,True,d-1)
        return n
    return perft(wpos,bpos,frozenset(),True,depth)

def clobber(W,H,depth):
    b={}
    for r in range(H):
        for f in range(W):
            b[(f,r)]='w' if (f+r)%2==0 else 'b'
    def perft(b,c,d):
        if d==0: return 1
        o='b' if c=='w' else 'w'; n=0
        for (f,r),v in list(b.items()):
            if v!=c: continue
            for df,dr in ((1,0),(-1,0),(0,1),(0,-1)):
                t=(f+df,r+dr)
                if b.get(t)==o:
                    nb=dict(b); del nb[(f,r)]; nb[t]=c
                    n+=perft(nb,o,d-1)
        return n
    return perft(b,'w',depth)

def ataxx(depth):
    N=7
    b={(0,6):'w',(6,0):'w',(6,6):'b',(0,0):'b'}
    def perft(b,c,d,passed):
        if d==0: return 1
        o='b' if c=='w' else 'w'; ms=[]
        for (f,r),v in b.items():
            if v!=c: continue
            for df in range(-2,3):
                for dr in range(-2,3):
                    t=(f+df,r+dr)
                    if (df,dr)==(0,0) or not(0<=t[0]<N and 0<=t[1]<N) or t in b: continue
                    if max(abs(df),abs(dr))==1: ms.append((None,t))
                    else: ms.append(((f,r),t))
        ms=list(dict.fromkeys(ms))  # a clone square reached from two pieces is one drop
        if not ms:
            if passed: return 0
            return perft(b,o,d-1,True)
        n=0
        for fr,t in ms:
            nb=dict(b)
            if fr: del nb[fr]
            nb[t]=c
            for df in (-1,0,1):
                for dr in (-1,0,1):
                    x=(t[0]+df,t[1]+dr)
                    if nb.get(x)==o: nb[x]=c
            n+=perft(nb,o,d-1,False)
        return n
    return perft(b,'w',depth,False)

def jesonmor(depth):
    KN=[(a,b) for a in (-2,-1,1,2) for b in (-2,-1,1,2) if abs(a)!=abs(b)]
    b={}
    for f in range(9): b[(f,0)]='w'; b[(f,8)]='b'
    def perft(b,c,d):
        if d==0: return 1
        o='b' if c=='w' else 'w'; n=0
        for (f,r),v in list(b.items()):
            if v!=c: continue
            for df,dr in KN:
                t=(f+df,r+dr)
                if 0<=t[0]<9 and 0<=t[1]<9 and b.get(t)!=c:
                    nb=dict(b); del nb[(f,r)]; nb[t]=c; n+=perft(nb,o,d-1)
        return n
    return perft(b,'w',depth)

def breakthrough(depth):
    b={}
    for f in range(8):
        for r in (0,1): b[(f,r)]='w'
        for r in (6,7): b[(f,r)]='b'
    def perft(b,c,d):
        if d==0: return 1
        o='b' if c=='w' else 'w'; fw=1 if c=='w' else -1; n=0
        for (f,r),v in list(b.items()):
            if v!=c: continue
            for df in (-1,0,1):
                t=(f+df,r+fw)
                if not(0<=t[0]<8 and 0<=t[1]<8): continue
                if df==0 and t in b: continue
                if df!=0 and b.get(t)==c: continue
                nb=dict(b); del nb[(f,r)]; nb[t]=c; n+=perft(nb,o,d-1)
        return n
    return perft(b,'w',depth)

if __name__=='__main__':
    what=sys.argv[1]; d=int(sys.argv[2])
    K8=[(a,b) for a in (-1,0,1) for b in (-1,0,1) if (a,b)!=(0,0)]
    KN=[(a,b) for a in (-2,-1,1,2) for b in (-2,-1,1,2) if abs(a)!=abs(b)]
    if what=='reversi8': print(reversi(8,8,{(3,4):'b',(4,3):'b',(3,3):'w',(4,4):'w'},d))
    if what=='reversi10': print(reversi(10,10,{(4,5):'b',(5,4):'b',(4,4):'w',(5,5):'w'},d))
    if what=='flipersi': print(reversi(8,8,{},d,centre_first=[(3,3),(4,3),(3,4),(4,4)]))
    if what=='fox': print(fox(d))
    if what=='snail': print(trail(7,7,K8,(0,0),(6,6),d))
    if what=='joust': print(trail(8,8,KN,(3,3),(4,4),d))
    if what=='clobber': print(clobber(5,6,d))
    if what=='ataxx': print(ataxx(d))
    if what=='jesonmor': print(jesonmor(d))
    if what=='breakthrough': print(breakthrough(d))
