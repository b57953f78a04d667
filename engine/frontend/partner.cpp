/*
 * Reads bughouse partner chat into the partner link and the thread pool. handle_partner introduces
 * this engine or, without a name, clears partnerIsEngine; handle_ptell sets that flag when the
 * partner's own introduction arrives. A message is taken apart word by word: introduction and help
 * are answered in every variant, while the game commands act on two-board variants only. Most of
 * those just store a flag or a clock value in the link, but "go" and "move" also reach into the
 * thread pool.
 */
#include "frontend/partner.h"

#include <charconv>
#include <sstream>

#include "frontend/standard_output_sink.h"
#include "position/notation.h"
#include "position/position.h"
#include "rules/variant.h"
#include "search/thread_pool.h"

namespace Corvantis {

namespace {

// Centiseconds in the next word, as milliseconds; 0 when there is no number.
std::int64_t read_clock_ms(std::istream& words) {
  std::string word;
  if (!(words >> word)) return 0;
  std::int64_t cs = 0;
  const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), cs);
  // The whole word must be a number: "12a" leaves ptr before the end and counts as 0, and so does
  // "+12", since from_chars takes no plus sign.
  if (ec != std::errc() || ptr != word.data() + word.size()) return 0;
  // Checked before multiplying, because signed overflow is undefined. "1000" passes and becomes
  // 10000 ms.
  if (cs > INT64_MAX / 10 || cs < INT64_MIN / 10) return 0;
  return cs * 10;
}

// With no topic this lists the commands; an unknown topic gets no answer at all.
void tell_help(const PartnerLink& link, const std::string& topic) {
  auto say = [&link](const char* text) { link.tell_human_partner(standard_output_sink(), text); };
  if (topic.empty()) {
    say("I listen to the commands help, sit, go, move, fast, slow, dead, x, time, and otim.");
    say("Tell 'help sit', etc. for details.");
  } else if (topic == "sit") {
    say("After receiving 'sit', I stop moving. Also see 'go'.");
  } else if (topic == "go") {
    say("After receiving 'go', I will no longer sit.");
  } else if (topic == "move") {
    say("After receiving 'move', I will move immediately.");
    say("If you specify a valid move, e.g., 'move e2e4', I will play it.");
  } else if (topic == "fast") {
    say("After receiving 'fast', I will play fast.");
  } else if (topic == "slow") {
    say("After receiving 'slow', I will play at normal speed.");
  } else if (topic == "dead") {
    say("After receiving 'dead', I assume you are dead and I play fast.");
  } else if (topic == "x") {
    say("After receiving 'x', I assume I can play normally again.");
  } else if (topic == "time") {
    say("'time' together with your time in centiseconds allows me to consider your time.");
    say("E.g., 'time 1000' for 10 seconds.");
  } else if (topic == "otim") {
    say("'otim' together with your opponent's time in centiseconds allows me to consider his time.");
  }
}

}  // namespace

void handle_partner(PartnerLink& link, const std::string& rest) {
  std::istringstream words(rest);
  std::string name;
  if (words >> name)
    PartnerLink::tell_partner(standard_output_sink(), std::string("partner ") + PARTNER_ENGINE_NAME +
                                                          " is an engine. Ask it 'help' for supported commands.");
  else
    link.partnerIsEngine.store(false);
}

void handle_ptell(PartnerLink& link, const std::string& rest, const Position& pos) {
  const LineSink out = standard_output_sink();
  std::istringstream words(rest);
  std::string w;
  words >> w;
  if (w == "partner") {
    std::string name;
    // This is the name handle_partner sends out, so a match means the partner runs an engine with
    // the same introduction. Another name leaves the flag as it was.
    if (words >> name && name == PARTNER_ENGINE_NAME) link.partnerIsEngine.store(true);
    return;
  }
  if (w == "help") {
    std::string topic;
    words >> topic;
    tell_help(link, topic);
    return;
  }
  if (!pos.variant || !pos.variant->twoBoards) return;

  if (w == "sit") {
    // An engine partner cannot make us sit while we asked it to sit because
    // we mate: both would wait for each other.
    if (!(link.partnerIsEngine.load() && link.askedSitMating.load())) link.partnerAsksSit.store(true);
    link.tell_human_partner(out, "I sit, tell me 'go' to continue");
  } else if (w == "go") {
    // Cleared before the stop is raised, so code that reacts to the stop no longer finds a request
    // to sit.
    link.partnerAsksSit.store(false);
    thread_pool.stop.store(true);
  } else if (w == "move") {
    std::string text;
    if (!(words >> text)) {
      thread_pool.stop.store(true);
      return;
    }
    const Move m = parse_move_text(pos, text);
    // The order of the tests matters: text that is not a move must not set abortPrint. The
    // exchange returns the old value, so only the caller that turns it from false to true may
    // store its move; a later request gets the apology.
    if (m != NO_MOVE && !thread_pool.abortPrint.exchange(true))
      link.requestedMove.store(m);
    else
      link.tell_human_partner(out, "sorry, not possible");
  } else if (w == "fast") {
    link.partnerAsksFast.store(true);
    link.tell_human_partner(out, "I play fast, tell me 'slow' to play normally again");
  } else if (w == "slow") {
    link.partnerAsksFast.store(false);
    link.tell_human_partner(out, "I play at normal speed again.");
  } else if (w == "dead") {
    link.partnerIsDead.store(true);
    link.tell_human_partner(out, "I play fast, tell me 'x' if you are no longer dead.");
  } else if (w == "x") {
    link.partnerIsDead.store(false);
    // Being alive again also withdraws an earlier "sit", but not "fast", which only "slow" takes
    // back.
    link.partnerAsksSit.store(false);
    link.tell_human_partner(out, "I play normally again");
  } else if (w == "time") {
    // A missing or malformed number stores 0 and does not keep the previous time.
    link.partnerTime.store(read_clock_ms(words));
  } else if (w == "otim") {
    link.partnerOpponentTime.store(read_clock_ms(words));
  }
}

}  // namespace Corvantis
