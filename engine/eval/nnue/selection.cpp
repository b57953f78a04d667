/*
 * Picks the evaluation network for the current variant from a list of entries, loads it when
 * needed and reports which evaluation is active. init takes the first matching entry, then either
 * reuses the network in memory or tries the embedded bytes and two file paths, all through
 * load_network. The result lands in three variables that the accessors and verify_network read, so
 * init must run again after a settings change before their answers reflect it.
 */
#include "eval/nnue/selection.h"

#include <fstream>
#include <sstream>
#include <streambuf>

#include "eval/nnue/network.h"
#include "position/notation.h"
#include "rules/variant.h"
#include "rules/variant_catalogue.h"
#include "system/output_lock.h"
#include "system/program_paths.h"

namespace Corvantis::Eval::NNUE {

namespace {

bool enabled = false;
std::string loadedName = "None";
const Variant* selectedVariant = nullptr;

// A read-only stream buffer over bytes in memory, seekable so the loader can
// check the length before it reads.
class MemoryBuffer : public std::streambuf {
 public:
  MemoryBuffer(const unsigned char* data, std::size_t size) {
    // setg takes non-const pointers; the cast is only for that, as this class defines no write
    // operations.
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
    setg(begin, begin, begin + size);
  }

 protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
    const off_type target = base + off;
    // The end itself is a valid target, which is what lets a caller measure the length: with 100
    // bytes, offset 0 from the end gives 100, while 101 from the start gives -1 and leaves the
    // position unmoved.
    if (target < 0 || target > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    return seekoff(off_type(pos), std::ios_base::beg, which);
  }
};

// `opened` records whether the file was there at all.
bool load_from_file(const std::string& entry, const std::string& path, const Variant& v, bool& opened) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Set before parsing and not cleared by later attempts, so init can tell a refused file from an
  // absent one.
  opened = true;
  return load_network(entry, in, v);
}

bool load_embedded(const std::string& entry, const Variant& v, bool& opened) {
  if (entry != DEFAULT_NETWORK_NAME || embedded_network_size() == 0) return false;
  opened = true;
  MemoryBuffer buffer(embedded_network_data(), embedded_network_size());
  std::istream in(&buffer);
  return load_network(entry, in, v);
}

}  // namespace

bool network_enabled() { return enabled; }
const std::string& loaded_network_name() { return loadedName; }
const Variant* network_variant() { return selectedVariant; }

bool entry_matches(const std::string& entry, const std::string& variantName, const std::string& alias) {
  const std::size_t slash = entry.find_last_of("\\/");
  const std::string base = slash == std::string::npos ? entry : entry.substr(slash + 1);
  // The empty checks matter because every string starts with the empty prefix: without them, a
  // variant with no alias would match any entry.
  return (!variantName.empty() && base.rfind(variantName, 0) == 0) || (!alias.empty() && base.rfind(alias, 0) == 0);
}

NetworkChoice init(const NetworkSettings& settings) {
  NetworkChoice choice;
  enabled = settings.useNnue;
  if (!enabled) return choice;  // the network in memory stays for a later switch back
  // Stays false until a network is confirmed, so the early returns below leave classical
  // evaluation on.
  enabled = false;

  const std::string& files = settings.evalFile;
  choice.variantName = settings.variantName;
  const Variant* v = variant_catalogue.find(choice.variantName);
  choice.outcome = NETWORK_NO_VARIANT;
  if (!v) return choice;
  choice.alias = v->networkNameAlias;

  bool found = false;
  std::stringstream entries(files);
  for (std::string e; std::getline(entries, e, ';');)
    if (entry_matches(e, choice.variantName, v->networkNameAlias)) {
      choice.entry = e;
      found = true;
      break;
    }
  choice.outcome = NETWORK_NO_MATCH;
  if (!found) return choice;
  selectedVariant = v;
  const std::string& entry = choice.entry;

  // Already in memory, read for this layout: nothing to read.
  const NetworkParameters& net = network();
  // The name alone is not enough: variants sharing an alias can select the same entry yet differ
  // in feature count.
  if (network_loaded() && loadedName == entry && net.name == entry && net.featureCount == v->networkFeatureCount) {
    enabled = true;
    choice.outcome = NETWORK_IN_MEMORY;
    return choice;
  }
  if (v->networkFeatureCount > MAX_FEATURE_ROWS) {
    choice.outcome = NETWORK_LAYOUT_TOO_LARGE;
    return choice;
  }
  bool opened = false;
  // Tried in order until one loads; a refused source falls through to the next.
  if (load_embedded(entry, *v, opened) || load_from_file(entry, entry, *v, opened) ||
      load_from_file(entry, ProgramPaths::program_directory() + entry, *v, opened)) {
    loadedName = entry;
    enabled = true;
    choice.outcome = NETWORK_LOADED;
    return choice;
  }
  // The previous network is untouched. It stays in use when it was chosen
  // for this variant too (its entry matches and its layout fits); otherwise
  // the variant is evaluated classically.
  const bool keep = network_loaded() && loadedName == net.name && net.featureCount == v->networkFeatureCount &&
                    entry_matches(loadedName, choice.variantName, v->networkNameAlias);
  enabled = keep;
  choice.keptPrevious = keep;
  choice.outcome = opened ? NETWORK_NOT_A_NETWORK : NETWORK_FILE_MISSING;
  return choice;
}

void verify_network(const LineSink& out) {
  if (active_dialect.load(std::memory_order_relaxed) == DIALECT_XBOARD) return;
  // After a failed load that kept the previous network, this names that network, not the entry
  // just selected.
  out.write(enabled ? "info string NNUE evaluation using " + loadedName + " enabled"
                    : std::string("info string classical evaluation enabled"));
}

}  // namespace Corvantis::Eval::NNUE
