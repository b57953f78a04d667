# Dobutsu walk: the lion is not royal; taking it, or a lion on the far
# rank that the other side does not attack, ends the game.
import sys
ORTH=[(1,0),(-1,0),(0,1),(0,-1)]; DIAG=[(1,1),(1,-1),(-1,1),(-1,-1)]
MV={'L':ORTH+DIAG,'E':DIAG,'G':ORTH,'C':[(0,1)],'H':ORTH+[(1,1),(-1,1)]}
W,H=3,4
def on(q): return 0<=q[0]<W and 0<=q[1]<H
def tg(b,p,c,t):
    sg=1 if c=='w' else -1; out=[]
    for dx,dy in MV[t]:
        q=(p[0]+dx*sg,p[1]+dy*sg)
        if on(q) and (q not in b or b[q][0]!=c): out.append(q)
    return out
def att(b,q,by): return any(c==by and q in tg(b,p,c,t) for p,(c,t) in b.items())
FLAG={'w':3,'b':0}
def over(b,h,us):
    them='b' if us=='w' else 'w'
    for c in (them,us):
        n=sum(1 for (cc,t) in b.values() if cc==c and t=='L')+h[c].get('L',0)
        if n==0: return True
    for c,o in ((us,them),(them,us)):
        for p,(cc,t) in b.items():
            if cc==c and t=='L' and p[1]==FLAG[c] and not att(b,p,o): return True
    return False
def moves(b,h,c):
    res=[]
    for p,(cc,t) in list(b.items()):
        if cc!=c: continue
        for q in tg(b,p,c,t):
            cap=b.get(q); nt=t
            if t=='C' and q[1]==FLAG[c]: nt='H'
            nb=dict(b); del nb[p]; nb[q]=(c,nt); nh={'w':dict(h['w']),'b':dict(h['b'])}
            if cap:
                bt='C' if cap[1]=='H' else cap[1]; nh[c][bt]=nh[c].get(bt,0)+1
            res.append((nb,nh))
    for t,n in h[c].items():
        if n<=0: continue
        for f in range(W):
            for r in range(H):
                if (f,r) in b: continue
                nb=dict(b); nb[(f,r)]=(c,t); nh={'w':dict(h['w']),'b':dict(h['b'])}; nh[c][t]-=1
                res.append((nb,nh))
    return res
def perft(b,h,c,d):
    if d==0: return 1
    if over(b,h,c): return 0
    o='b' if c=='w' else 'w'
    return sum(perft(nb,nh,o,d-1) for nb,nh in moves(b,h,c))
b={(0,3):('b','G'),(1,3):('b','L'),(2,3):('b','E'),(1,2):('b','C'),(1,1):('w','C'),(0,0):('w','E'),(1,0):('w','L'),(2,0):('w','G')}
print(perft(b,{'w':{},'b':{}},'w',int(sys.argv[1])))
