# Janggi walker written from the rules, for cross-checking perft.
import sys
ORTH=[(1,0),(-1,0),(0,1),(0,-1)]; DIAG=[(1,1),(1,-1),(-1,1),(-1,-1)]
KNI=[(a,b) for a in (-2,-1,1,2) for b in (-2,-1,1,2) if abs(a)!=abs(b)]
ELE=[(a,b) for a in (-3,-2,2,3) for b in (-3,-2,2,3) if abs(a)!=abs(b)]
PAL={'w':{(f,r) for f in (3,4,5) for r in (0,1,2)},'b':{(f,r) for f in (3,4,5) for r in (7,8,9)}}
LINES={(3,0),(5,0),(4,1),(3,2),(5,2),(3,7),(5,7),(4,8),(3,9),(5,9)}
def on(q): return 0<=q[0]<9 and 0<=q[1]<10
def same_pal(a,b): return (a in PAL['w'] and b in PAL['w']) or (a in PAL['b'] and b in PAL['b'])
def diag_next(p,d):
    q=(p[0]+d[0],p[1]+d[1])
    return q if (p in LINES and q in LINES and same_pal(p,q)) else None
def sgn(x): return (x>0)-(x<0)

def targets(b,p,c,t):
    out=[]; fw=1 if c=='w' else -1
    def add(q):
        o=b.get(q)
        if o is None or o[0]!=c: out.append(q)
    if t in 'KA':
        for d in ORTH:
            q=(p[0]+d[0],p[1]+d[1])
            if q in PAL[c]: add(q)
        for d in DIAG:
            q=diag_next(p,d)
            if q and q in PAL[c]: add(q)
    elif t=='R':
        for d in ORTH:
            q=(p[0]+d[0],p[1]+d[1])
            while on(q):
                add(q)
                if q in b: break
                q=(q[0]+d[0],q[1]+d[1])
        for d in DIAG:
            q=diag_next(p,d)
            while q:
                add(q)
                if q in b: break
                q=diag_next(q,d)
    elif t=='C':
        for d in ORTH:
            q=(p[0]+d[0],p[1]+d[1])
            while on(q) and q not in b: q=(q[0]+d[0],q[1]+d[1])
            if not on(q) or b[q][1]=='C': continue
            q=(q[0]+d[0],q[1]+d[1])
            while on(q):
                o=b.get(q)
                if o is None: out.append(q)
                else:
                    if o[0]!=c and o[1]!='C': out.append(q)
                    break
                q=(q[0]+d[0],q[1]+d[1])
        for d in DIAG:
            s=diag_next(p,d)
            if not s or s not in b or b[s][1]=='C': continue
            q=diag_next(s,d)
            if q:
                o=b.get(q)
                if o is None or (o[0]!=c and o[1]!='C'): out.append(q)
    elif t=='N':
        for dx,dy in KNI:
            bl=(p[0]+sgn(dx),p[1]) if abs(dx)==2 else (p[0],p[1]+sgn(dy))
            q=(p[0]+dx,p[1]+dy)
            if on(q) and bl not in b: add(q)
    elif t=='B':
        for dx,dy in ELE:
            sx,sy=sgn(dx),sgn(dy)
            if abs(dy)==3: s1=(p[0],p[1]+sy); s2=(p[0]+sx,p[1]+2*sy)
            else: s1=(p[0]+sx,p[1]); s2=(p[0]+2*sx,p[1]+sy)
            q=(p[0]+dx,p[1]+dy)
            if on(q) and s1 not in b and s2 not in b: add(q)
    elif t=='P':
        for q in ((p[0],p[1]+fw),(p[0]+1,p[1]),(p[0]-1,p[1])):
            if on(q): add(q)
        for dx in (1,-1):
            q=diag_next(p,(dx,fw))
            if q: add(q)
    return out

def king(b,c):
    for q,(cc,t) in b.items():
        if cc==c and t=='K': return q
def attacked(b,k,by):
    for p,(c,t) in b.items():
        if c!=by: continue
        dx,dy=k[0]-p[0],k[1]-p[1]
        if t in 'RC' and dx and dy and not (p in LINES and k in LINES): continue
        if t in 'KAP' and max(abs(dx),abs(dy))>1: continue
        if t=='N' and (max(abs(dx),abs(dy))!=2 or min(abs(dx),abs(dy))!=1): continue
        if t=='B' and sorted((abs(dx),abs(dy)))!=[2,3]: continue
        if k in targets(b,p,c,t): return True
    return False
def facing(b):
    a,k=king(b,'w'),king(b,'b')
    if not a or not k: return False
    if a[0]==k[0]:
        return all((a[0],r) not in b for r in range(min(a[1],k[1])+1,max(a[1],k[1])))
    if a[1]==k[1]:
        return all((f,a[1]) not in b for f in range(min(a[0],k[0])+1,max(a[0],k[0])))
    return False

def legal_moves(b,c,bikjang_rule):
    o='b' if c=='w' else 'w'; res=[]
    face=bikjang_rule and facing(b)
    k=king(b,c)
    # pass
    if face or not attacked(b,k,o): res.append((b,True))
    for p,(cc,t) in list(b.items()):
        if cc!=c: continue
        for q in targets(b,p,c,t):
            nb=dict(b); nb[q]=nb.pop(p)
            if attacked(nb,king(nb,c),o): continue
            if face and facing(nb): continue
            res.append((nb,False))
    return res

def perft(b,c,d,rule,prev_face,prev_pass,root=True):
    if d==0: return 1
    o='b' if c=='w' else 'w'; n=0
    ms=legal_moves(b,c,rule)
    cur_face=rule and facing(b)
    for nb,ps in ms:
        nf=rule and facing(nb)
        ended=(nf and cur_face) or (ps and prev_pass)
        if d==1: n+=1; continue
        if ended: continue
        n+=perft(nb,o,d-1,rule,cur_face,ps,False)
    return n

def parse(fen):
    b={}
    for i,row in enumerate(fen.split('/')):
        r=9-i; f=0; j=0
        while j<len(row):
            if row[j].isdigit(): f+=int(row[j]); j+=1; continue
            b[(f,r)]=('w' if row[j].isupper() else 'b', row[j].upper()); f+=1; j+=1
    return b
START='rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR'
if __name__=='__main__':
    rule=sys.argv[1] in ('janggi','janggitraditional')
    fen=sys.argv[3] if len(sys.argv)>3 else START
    print(perft(parse(fen),'w',int(sys.argv[2]),rule,False,False))
