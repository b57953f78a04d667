// The Korean translation: the committed .ts is complete and keeps what the
// code relies on in every text (placeholders, accelerators, filter fields),
// and the .qm the build puts beside the program loads the way the language
// switch loads it and answers every text of the .ts.
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TsMessage {
  QString Context;
  QString Source;
  QString Translation;
  QString Type;  // empty when finished; "unfinished", "vanished" or "obsolete"
};

// The text of a <source> or <translation> element. lupdate writes characters
// that XML cannot hold, such as the carriage returns of the rule hint, as
// <byte value="xd"/>.
QString ReadText(QXmlStreamReader& xml) {
  const QString element = xml.name().toString();
  QString text;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isCharacters()) {
      text += xml.text();
    } else if (xml.isStartElement() && xml.name() == QLatin1String("byte")) {
      text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUInt(nullptr, 16));
    } else if (xml.isEndElement() && xml.name() == element) {
      break;
    }
  }
  return text;
}

std::vector<TsMessage> ReadTs(const QString& path) {
  std::vector<TsMessage> messages;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot open " << path.toStdString();
    return messages;
  }
  QXmlStreamReader xml(&file);
  QString context;
  TsMessage message;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == QLatin1String("name")) {
        context = xml.readElementText();
      } else if (xml.name() == QLatin1String("message")) {
        message = TsMessage{context, {}, {}, {}};
      } else if (xml.name() == QLatin1String("source")) {
        message.Source = ReadText(xml);
      } else if (xml.name() == QLatin1String("translation")) {
        message.Type = xml.attributes().value(QLatin1String("type")).toString();
        message.Translation = ReadText(xml);
        messages.push_back(message);
      }
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
  return messages;
}

bool IsLive(const TsMessage& m) { return m.Type != QLatin1String("vanished") && m.Type != QLatin1String("obsolete"); }

std::string Where(const TsMessage& m) { return (m.Context + " / " + m.Source).toStdString(); }

// Each placeholder the text uses, once per use, in a fixed order: %1..%99
// for QString::arg, and printf conversions such as %.2d for asprintf.
std::string Placeholders(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(R"(%(\d+|\.?\d*[ds]))"));
  QStringList found;
  for (const QRegularExpressionMatch& m : pattern.globalMatch(text)) found << m.captured();
  found.sort();
  return found.join(u' ').toStdString();
}

bool HasHangul(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
  return false;
}

class TranslationsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { messages_ = new std::vector<TsMessage>(ReadTs(QStringLiteral(TOVEL_TS_FILE))); }
  static void TearDownTestSuite() {
    delete messages_;
    messages_ = nullptr;
  }
  static const std::vector<TsMessage>& Messages() { return *messages_; }

 private:
  static std::vector<TsMessage>* messages_;
};

std::vector<TsMessage>* TranslationsTest::messages_ = nullptr;

TEST_F(TranslationsTest, EveryTextIsTranslated) {
  int live = 0;
  for (const TsMessage& m : Messages()) {
    if (!IsLive(m)) continue;
    ++live;
    EXPECT_TRUE(m.Type.isEmpty()) << "unfinished: " << Where(m);
    EXPECT_FALSE(m.Translation.isEmpty()) << "empty: " << Where(m);
  }
  EXPECT_GT(live, 100);
}

TEST_F(TranslationsTest, TranslationsKeepWhatTheCodeFillsIn) {
  for (const TsMessage& m : Messages()) {
    if (!IsLive(m)) continue;
    EXPECT_EQ(Placeholders(m.Translation), Placeholders(m.Source)) << Where(m);
    // File dialog filters are cut at '|' into names and patterns.
    EXPECT_EQ(m.Translation.count(u'|'), m.Source.count(u'|')) << Where(m);
    EXPECT_EQ(m.Translation.count(u'\n'), m.Source.count(u'\n')) << Where(m);
    // A menu or button with a shortcut letter keeps one.
    static const QRegularExpression accelerator(QStringLiteral("&[^& ]"));
    EXPECT_EQ(m.Translation.contains(accelerator), m.Source.contains(accelerator)) << Where(m);
  }
}

TEST_F(TranslationsTest, BuiltFileAnswersEveryText) {
  QTranslator translator;
  ASSERT_TRUE(translator.load(QStringLiteral("tovel_ko"), QStringLiteral(TOVEL_BIN_DIR "/languages")));
  for (const TsMessage& m : Messages()) {
    if (!IsLive(m) || !m.Type.isEmpty()) continue;
    EXPECT_EQ(translator.translate(m.Context.toUtf8().constData(), m.Source.toUtf8().constData()), m.Translation)
        << Where(m);
  }
}

// Texts the player sees most, through the application's translate as the
// windows use it; an empty expectation asks only for a Korean text.
TEST_F(TranslationsTest, SampleTextsInKorean) {
  struct Sample {
    const char* Context;
    const char* Source;
    const char* Korean;
  };
  // The language switch decides the current language by "Cho", so its
  // translation must differ from the English text.
  const Sample samples[] = {
      {"umain", "Cho", "초"},
      {"umain", "Han", "한"},
      {"ucommon", "Cho won", "초 승"},
      {"ucommon", "Han won", "한 승"},
      {"ucommon", "Draw", "무승부"},
      {"umain", "Engine not connected", ""},
      {"umain", "Cho to move", ""},
      {"umain", "&Pass", ""},
      {"umain", "Tovel Janggi for \"%1\"", ""},
      {"ucommon", "Max %1 cores", ""},
      {"ucommon", "Bakbo Janggi %.2d", ""},
      {"Tovel::SettingsForm", "Settings", "설정"},
  };
  QTranslator translator;
  ASSERT_TRUE(translator.load(QStringLiteral("tovel_ko"), QStringLiteral(TOVEL_BIN_DIR "/languages")));
  ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
  for (const Sample& s : samples) {
    const QString text = QCoreApplication::translate(s.Context, s.Source);
    if (*s.Korean) {
      EXPECT_EQ(text, QString::fromUtf8(s.Korean)) << s.Context << " / " << s.Source;
    } else {
      EXPECT_TRUE(HasHangul(text)) << s.Context << " / " << s.Source << " -> " << text.toStdString();
      EXPECT_EQ(Placeholders(text), Placeholders(QString::fromUtf8(s.Source))) << s.Source;
    }
  }
  QCoreApplication::removeTranslator(&translator);
  EXPECT_EQ(QCoreApplication::translate("umain", "Cho"), QStringLiteral("Cho"));
}

}  // namespace
