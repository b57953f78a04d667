// The test helpers themselves: a scoped dialect comes back after a failed
// assertion, and a position refuses to be used once another variant's
// tables have been switched in.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "position/test_dialect.h"
#include "position/test_position.h"

namespace Corvantis {
namespace {

using Testing::ScopedDialect;
using Testing::VariantPosition;

TEST(ScopedDialect, RestoresTheDialectFoundAlsoAfterAFatalFailure) {
  ScopedDialect outer(DIALECT_USI);
  EXPECT_FATAL_FAILURE(
      {
        ScopedDialect inner(DIALECT_XBOARD);
        inner.set(DIALECT_UCCI);
        FAIL() << "leaves the scope early";
      },
      "leaves the scope early");
  EXPECT_EQ(active_dialect.load(), DIALECT_USI);
}

TEST(VariantPosition, IsRefusedOnceAnotherVariantsTablesAreLive) {
  VariantPosition chess("chess", "startpos");
  VariantPosition again("chess", "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(chess.pos().write_fen(), chess.variant->startFen) << "the same variant's tables serve both";

  VariantPosition janggi("janggi", "startpos");
  EXPECT_NONFATAL_FAILURE(chess.pos(), "a position of chess is used while janggi's tables are live");
  EXPECT_NONFATAL_FAILURE(again.set("startpos"), "a position of chess is used while janggi's tables are live");
  EXPECT_EQ(janggi.pos().write_fen(), janggi.variant->startFen);

  // A modified copy has tables of its own.
  Variant copy = *janggi.variant;
  copy.nMoveRule = 100;
  VariantPosition modified(&copy, "startpos");
  EXPECT_NONFATAL_FAILURE(janggi.pos(), "a position of janggi is used while a variant of the test's tables");
}

TEST(VariantPosition, UnknownNamesLeaveNoVariant) {
  VariantPosition none("no-such-variant", "startpos");
  EXPECT_EQ(none.variant, nullptr);
  EXPECT_NONFATAL_FAILURE(Testing::use_variant("no-such-variant"), "no variant named \"no-such-variant\"");
}

}  // namespace
}  // namespace Corvantis
