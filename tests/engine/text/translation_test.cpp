/*
 * Covers translation tables from raw CSV text up to lookups by key. The reader tests check rows,
 * line numbers and reported problems. The server tests load tables from text, a file or a data
 * folder, choose a locale and ask for messages. The server is reached through static calls and
 * keeps its tables between them, so the fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/text/csv_reader.hpp"
#include "engine/text/translation_server.hpp"
#include "tests/support/temp_dir.hpp"

using engine::CsvReader;
using engine::Error;
using engine::TranslationServer;

namespace {

// lines holds, for each row, the line of the text on which the row starts, counted from 1.
// problems is only the number of messages expected, not their wording.
struct CsvCase {
    const char* name;
    const char* text;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines;
    int problems;
};

TEST(CsvReader, ParsesQuotedFieldsCommasQuotesAndLineBreaks) {
    const std::vector<CsvCase> cases = {
        {"plain", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}, 0},
        {"crlf and no final newline", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}, 0},
        {"comma in quotes", "k,\"x, y\",z\n", {{"k", "x, y", "z"}}, {1}, 0},
        {"doubled quote", "k,\"say \"\"hi\"\"\"\n", {{"k", "say \"hi\""}}, {1}, 0},
        {"multi-line field keeps lines counted",
         "k,\"one\r\ntwo\nthree\"\nnext,1\n",
         {{"k", "one\ntwo\nthree"}, {"next", "1"}},
         {1, 4},
         0},
        {"empty cells", "k,,\n,,x\n", {{"k", "", ""}, {"", "", "x"}}, {1, 2}, 0},
        {"blank lines skipped", "a\n\n\nb\n", {{"a"}, {"b"}}, {1, 4}, 0},
        {"byte-order mark", "\xEF\xBB\xBFkey,en\n", {{"key", "en"}}, {1}, 0},
        {"utf-8 untouched", "k,\"Привет, мир\",你好\n", {{"k", "Привет, мир", "你好"}}, {1}, 0},
        {"quote inside an unquoted field", "k,5\" disk\n", {{"k", "5\" disk"}}, {1}, 0},
        {"text after closing quote", "k,\"a\"b\n", {{"k", "ab"}}, {1}, 1},
        {"unterminated quote", "k,\"open\nmore\n", {{"k", "open\nmore\n"}}, {1}, 1},
    };
    for (const CsvCase& c : cases) {
        std::vector<std::string> problems;
        auto rows = CsvReader::parse(c.text, &problems);
        // Has to stop on a mismatch, since the loop below indexes the expected rows and lines by
        // i.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].fields, c.rows[i]) << c.name << " row " << i;
            EXPECT_EQ(rows[i].line, c.lines[i]) << c.name << " row " << i;
        }
        EXPECT_EQ(int(problems.size()), c.problems) << c.name;
    }
}

class TranslationTest : public ::testing::Test {
protected:
    // Tables left by an earlier test in the same process would otherwise answer lookups and change
    // the key order.
    void SetUp() override { TranslationServer::clear(); }
    void TearDown() override { TranslationServer::clear(); }
};

// The header names the locale of each column after the first. G_SHORT stops after German, leaving
// six cells out, while G_EN_ONLY has all its cells but most of them empty. The tests rely on that
// difference and on G_LETTER spanning two lines.
const char* kTable =
    "keys,en,de,fr,it,es,ru,pt,zh\n"
    "G_EXIT,Exit,Beenden,Quitter,Esci,Salir,Выход,Sair,退出\n"
    "G_FILE_DELETED,File %s deleted,Datei %s gelöscht,,,,,,\n"
    "G_LETTER,\"Dear friend,\nsee you \"\"soon\"\".\",Lieber Freund,,,,,,\n"
    "G_SHORT,Short,Kurz\n"
    "G_EN_ONLY,English,,,,,,,\n";

TEST_F(TranslationTest, LooksUpPerLocaleAndFallsBackToTheKey) {
    // Loading this table reports the short row, so the message is captured here.
    engine::log::Capture log;
    ASSERT_EQ(TranslationServer::load_csv_text(kTable, "translations/ui.csv"), Error::OK);

    struct Case {
        const char* locale;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"en", "G_EXIT", "Exit"},
        {"de", "G_EXIT", "Beenden"},
        {"ru", "G_EXIT", "Выход"},
        {"zh", "G_EXIT", "退出"},
        {"en", "G_LETTER", "Dear friend,\nsee you \"soon\"."},
        {"de", "G_SHORT", "Kurz"},
        {"fr", "G_SHORT", "G_SHORT"},      // the short row has no French cell
        {"de", "G_EN_ONLY", "G_EN_ONLY"},  // empty cell: not translated
        {"en", "G_MISSING", "G_MISSING"},
        {"xx", "G_EXIT", "G_EXIT"},   // no table for the locale
        {"pt_BR", "G_EXIT", "Sair"},  // language part of a locale with a country
        {"de_DE", "G_EXIT", "Beenden"},
    };
    for (const Case& c : cases) {
        TranslationServer::set_locale(c.locale);
        // The locale is kept as given, even when no table has it or only its language part
        // matches.
        EXPECT_EQ(TranslationServer::get_locale(), c.locale);
        EXPECT_EQ(TranslationServer::tr(c.key), c.expected) << c.locale << " " << c.key;
    }
}

TEST_F(TranslationTest, ShortRowsAreReportedWithFileAndLine) {
    engine::log::Capture log;
    ASSERT_EQ(TranslationServer::load_csv_text(kTable, "translations/ui.csv"), Error::OK);
    // The multi-line cell spans lines 4 and 5, so the short row is on line 6.
    EXPECT_TRUE(log.contains("translations/ui.csv:6:")) << log.text();
    EXPECT_TRUE(log.contains("G_SHORT")) << log.text();
    // Only the row with too few cells is reported. Cells that are present but empty, as in
    // G_EN_ONLY, cause no message.
    EXPECT_EQ(log.lines(), 1) << log.text();
}

TEST_F(TranslationTest, PlaceholderFill) {
    engine::log::Capture log;
    TranslationServer::load_csv_text(kTable, "t.csv");
    TranslationServer::set_locale("de");
    // The given text takes the place of %s.
    EXPECT_EQ(TranslationServer::tr_format("G_FILE_DELETED", "3"), "Datei 3 gelöscht");
    TranslationServer::set_locale("fr");  // untranslated: the key, which has no placeholder
    EXPECT_EQ(TranslationServer::tr_format("G_FILE_DELETED", "3"), "G_FILE_DELETED");
}

TEST_F(TranslationTest, EnglishKeyListInFileOrderAcrossTables) {
    engine::log::Capture log;
    TranslationServer::load_csv_text(kTable, "a.csv");
    // The first header cell is "id" here and "keys" in the other table, and both serve as the key
    // column.
    TranslationServer::load_csv_text("id,en\nDIALOG_(0),Hello\nDIALOG_(1),Again\nG_EXIT,Leave\n", "b.csv");
    // A key keeps the place of its first appearance: G_EXIT comes again in the second table, yet
    // stays in front and is not listed twice.
    EXPECT_EQ(TranslationServer::get_message_list("en"),
              (std::vector<std::string>{"G_EXIT", "G_FILE_DELETED", "G_LETTER", "G_SHORT", "G_EN_ONLY", "DIALOG_(0)",
                                        "DIALOG_(1)"}));
    EXPECT_TRUE(TranslationServer::has_message("DIALOG_(1)"));
    EXPECT_FALSE(TranslationServer::has_message("DIALOG_(2)"));
    // An empty cell counts as no message for that locale, though English has one.
    EXPECT_FALSE(TranslationServer::has_message("G_EN_ONLY", "de"));
    EXPECT_TRUE(TranslationServer::get_message_list("xx").empty());
    TranslationServer::set_locale("en");
    EXPECT_EQ(TranslationServer::tr("G_EXIT"), "Leave");  // a later table overrides
}

TEST_F(TranslationTest, BadTablesAreRefusedWithTheirName) {
    engine::log::Capture log;
    EXPECT_EQ(TranslationServer::load_csv_text("", "empty.csv"), Error::ERR_PARSE_ERROR);
    // A table with a key column alone has no locale to fill, so it is refused like an empty one.
    EXPECT_EQ(TranslationServer::load_csv_text("key\nA\n", "nolocale.csv"), Error::ERR_PARSE_ERROR);
    EXPECT_TRUE(log.contains("empty.csv")) << log.text();
    EXPECT_TRUE(log.contains("nolocale.csv")) << log.text();
    // Only a failure is required for a missing file, whichever error code it is.
    EXPECT_NE(TranslationServer::load_csv("translations/none.csv"), Error::OK);
    EXPECT_TRUE(log.contains("translations/none.csv")) << log.text();
}

TEST_F(TranslationTest, LoadsEveryTableOfTheDataFolder) {
    TempDir root;
    // b.csv is written first on purpose. The expected order A, B and the value "b wins" hold only
    // if a.csv is loaded before it, so the order of creation must not matter.
    root.write("translations/b.csv", "key,en\nB,from b\nA,b wins\n");
    root.write("translations/a.csv", "key,en,zh\nA,from a,甲\n");
    root.write("translations/notes.txt", "not a table");
    // The data roots are global, so the old ones are kept and put back at the end. The checks in
    // between are EXPECT and not ASSERT, so a failed one does not skip that step.
    auto previous = engine::ResourceLoader::get_data_roots();
    engine::ResourceLoader::set_data_roots({root.path()});

    EXPECT_EQ(TranslationServer::load_folder(), Error::OK);
    EXPECT_EQ(TranslationServer::get_message_list("en"), (std::vector<std::string>{"A", "B"}));
    // No locale has been set since clear(), so this expects English to be the starting one.
    EXPECT_EQ(TranslationServer::tr("A"), "b wins");
    TranslationServer::set_locale("zh");
    // b.csv overrides the English text of A but has no zh column, so the Chinese text from a.csv
    // remains.
    EXPECT_EQ(TranslationServer::tr("A"), "甲");
    {
        engine::log::Capture log;
        EXPECT_EQ(TranslationServer::load_folder("nothing_here"), Error::ERR_FILE_NOT_FOUND);
    }

    engine::ResourceLoader::set_data_roots(previous);
}

}  // namespace
