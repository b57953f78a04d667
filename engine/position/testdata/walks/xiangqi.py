# Xiangqi-family walker (xiangqi, minixiangqi, manchu) written from the rules.
import sys
ORTH=[(1,0),(-1,0),(0,1),(0,-1)]; DIAG=[(1,1),(1,-1),(-1,1),(-1,-1)]
KNI=[(a,b) for a in (-2,-1,1,2) for b in (-2,-1,1,2) if abs(a)!=abs(b)]
def sgn(x): return (x>0)-(x<0)
class XQ:
    def __init__(s,W,H,fen,pal,river,half):
        s.W,s.H=W,H; s.pal=pal; s.river=river; s.half=half; s.b={}
        for i,row in enumerate(fen.split('/')):
            r=H-1-i; f=0
            for ch in row:
                if ch.isdigit(): f+=int(ch); continue
                s.b[(f,r)]=('w' if ch.isupper() else 'b', ch.upper()); f+=1
    def on(s,q): return 0<=q[0]<s.W and 0<=q[1]<s.H
    def targets(s,b,p,c,t):
        out=[]; fw=1 if c=='w' else -1
        def add(q):
            o=b.get(q)
            if o is None or o[0]!=c: out.append(q)
        def rook():
            for d in ORTH:
                q=(p[0]+d[0],p[1]+d[1])
                while s.on(q):
                    add(q)
                    if q in b: break
                    q=(q[0]+d[0],q[1]+d[1])
        def cannon_caps(quiet):
            for d in ORTH:
                q=(p[0]+d[0],p[1]+d[1])
                while s.on(q) and q not in b:
                    if quiet: out.append(q)
                    q=(q[0]+d[0],q[1]+d[1])
                if not s.on(q): continue
                q=(q[0]+d[0],q[1]+d[1])
                while s.on(q):
                    if q in b:
                        if b[q][0]!=c: out.append(q)
                        break
                    q=(q[0]+d[0],q[1]+d[1])
        def horse():
            for dx,dy in KNI:
                bl=(p[0]+sgn(dx),p[1]) if abs(dx)==2 else (p[0],p[1]+sgn(dy))
                q=(p[0]+dx,p[1]+dy)
                if s.on(q) and bl not in b: add(q)
        if t=='K':
            for d in ORTH:
                q=(p[0]+d[0],p[1]+d[1])
                if q in s.pal[c]: add(q)
        elif t=='A':
            for d in DIAG:
                q=(p[0]+d[0],p[1]+d[1])
                if q in s.pal[c]: add(q)
        elif t=='B':
            for d in DIAG:
                q=(p[0]+2*d[0],p[1]+2*d[1])
                if s.on(q) and q[1] in s.half[c] and (p[0]+d[0],p[1]+d[1]) not in b: add(q)
        elif t=='N': horse()
        elif t=='R': rook()
        elif t=='C': cannon_caps(True)
        elif t=='M':  # banner: rook moves, cannon captures, horse moves
            rook(); cannon_caps(False); horse()
        elif t=='P':
            q=(p[0],p[1]+fw)
            if s.on(q): add(q)
            crossed=(p[1]>=s.river) if c=='w' else (p[1]<=s.H-1-s.river)
            if crossed:
                for dx in (1,-1):
                    q=(p[0]+dx,p[1])
                    if s.on(q): add(q)
        return list(dict.fromkeys(out))
    def king(s,b,c):
        for q,(cc,t) in b.items():
            if cc==c and t=='K': return q
    def attacked(s,b,k,by):
        return any(c==by and k in s.targets(b,p,c,t) for p,(c,t) in b.items())
    def facing(s,b):
        a,k=s.king(b,'w'),s.king(b,'b')
        return a[0]==k[0] and all((a[0],r) not in b for r in range(min(a[1],k[1])+1,max(a[1],k[1])))
    def perft(s,d,b=None,c='w'):
        b=b or s.b
        if d==0: return 1
        o='b' if c=='w' else 'w'; n=0
        for p,(cc,t) in list(b.items()):
            if cc!=c: continue
            for q in s.targets(b,p,c,t):
                nb=dict(b); nb[q]=nb.pop(p)
                if s.attacked(nb,s.king(nb,c),o) or s.facing(nb): continue
                n+= 1 if d==1 else s.perft(d-1,nb,o)
        return n
def pal9(): return {'w':{(f,r) for f in (3,4,5) for r in (0,1,2)},'b':{(f,r) for f in (3,4,5) for r in (7,8,9)}}
V={'xiangqi':lambda: XQ(9,10,'rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR',pal9(),5,{'w':set(range(5)),'b':set(range(5,10))}),
   'manchu':lambda: XQ(9,10,'rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/9/9/M1BAKAB2',pal9(),5,{'w':set(range(5)),'b':set(range(5,10))}),
   'minixiangqi':lambda: XQ(7,7,'rcnkncr/p1ppp1p/7/7/7/P1PPP1P/RCNKNCR',{'w':{(f,r) for f in (2,3,4) for r in (0,1,2)},'b':{(f,r) for f in (2,3,4) for r in (4,5,6)}},0,{'w':set(range(7)),'b':set(range(7))})}
if __name__=='__main__': print(V[sys.argv[1]]().perft(int(sys.argv[2])))
