/*
 * Reads the machine's NUMA layout from sysfs and pins the calling thread to the processors of one
 * node. The layout is read once, at the first query, and shared by all later ones. A thread index
 * selects a node from a list built out of the node, core and logical processor counts, and that
 * node's processors form the affinity mask. With fewer than two nodes the list stays empty, the
 * lookup gives -1 and the thread is left alone.
 */
#include "system/processor_groups.h"

#include <pthread.h>
#include <sched.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace Corvantis {

namespace {

// Parses a kernel CPU list such as "0-3,8-11".
std::vector<int> parse_cpu_list(const std::string& text) {
  std::vector<int> cpus;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ',')) {
    if (part.empty()) continue;
    try {
      const std::size_t dash = part.find('-');
      const int lo = std::stoi(part.substr(0, dash));
      const int hi = dash == std::string::npos ? lo : std::stoi(part.substr(dash + 1));
      // Both ends count, so "0-3,8-11" gives 0 to 3 and 8 to 11. The second condition caps one
      // entry at 65536 processors, whatever upper bound the text names.
      for (int c = lo; c <= hi && c - lo < 65536; ++c) cpus.push_back(c);
    } catch (...) {
      // A malformed entry is skipped; the rest of the list still counts.
    }
  }
  return cpus;
}

std::string read_first_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  return line;
}

struct Topology {
  std::vector<std::vector<int>> nodeCpus;  // processors of each node
  std::vector<int> nodeList;               // node of each thread index
};

Topology read_topology() {
  Topology topo;
  for (int n = 0; n < 1024; ++n) {
    const std::string list = read_first_line("/sys/devices/system/node/node" + std::to_string(n) + "/cpulist");
    if (list.empty()) break;
    topo.nodeCpus.push_back(parse_cpu_list(list));
  }
  if (topo.nodeCpus.size() < 2) return topo;
  int logical = 0;
  // Hardware threads of one core share the same pair, so the set's size counts physical cores
  // while logical counts every processor.
  std::set<std::pair<int, int>> cores;  // (package, core id)
  for (const auto& cpus : topo.nodeCpus)
    for (int cpu : cpus) {
      ++logical;
      const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
      const std::string pkg = read_first_line(base + "physical_package_id");
      const std::string core = read_first_line(base + "core_id");
      try {
        // Without a core id the processor number stands in, so such a processor counts as its own
        // core.
        cores.insert({pkg.empty() ? 0 : std::stoi(pkg), core.empty() ? cpu : std::stoi(core)});
      } catch (...) {
        cores.insert({0, cpu});
      }
    }
  topo.nodeList = build_node_list(int(topo.nodeCpus.size()), int(cores.size()), logical);
  return topo;
}

const Topology& topology() {
  static const Topology topo = read_topology();
  return topo;
}

}  // namespace

std::vector<int> build_node_list(int nodes, int cores, int logicalProcessors) {
  std::vector<int> list;
  if (nodes <= 0) return list;
  for (int n = 0; n < nodes; ++n)
    for (int i = 0; i < cores / nodes; ++i) list.push_back(n);
  // Here t starts at 0 again: 2 nodes, 4 cores and 8 logical processors give 0 0 1 1, then 0 1 0
  // 1.
  for (int t = 0; t < logicalProcessors - cores; ++t) list.push_back(t % nodes);
  return list;
}

int choose_processor_group(int index) {
  const Topology& topo = topology();
  if (topo.nodeCpus.size() < 2 || index < 0 || index >= int(topo.nodeList.size())) return -1;
  return topo.nodeList[index];
}

void bind_thread_to_group(int index) {
  const int node = choose_processor_group(index);
  if (node < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : topology().nodeCpus[node])
    if (cpu < CPU_SETSIZE) CPU_SET(cpu, &set);
  pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
}

}  // namespace Corvantis
