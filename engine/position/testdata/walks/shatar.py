# Shatar walk: the bers in place of the queen, single pawn steps.
import sys; import os; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pieces import *
g=G(8,8,'rnbjkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBJKBNR',std(J=R+F),double={'w':set(),'b':set()},promotypes=('J',))
print(g.perft(int(sys.argv[1])))
