// Binding search threads to NUMA nodes on machines with more than one node.
//
// Callers bind only when option "Threads" is above 8; on a machine with one
// node (or no readable topology) nothing is ever bound and the system
// schedules every thread.
#pragma once

#include <vector>

namespace Corvantis {

// The node of each thread index: node n repeated cores/nodes times, then the
// node t % nodes for every logical processor t beyond the cores. Empty when
// no node is reported.
std::vector<int> build_node_list(int nodes, int cores, int logicalProcessors);

// The node for thread `index`, or -1 (single node, unknown topology, or an
// index beyond the list).
int choose_processor_group(int index);

// Restricts the calling thread to the processors of its node; does nothing
// when choose_processor_group gives -1.
void bind_thread_to_group(int index);

}  // namespace Corvantis
