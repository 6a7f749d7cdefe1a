/*
 * Compares the exact text of the Json helpers with expected strings, in both directions. Amounts
 * and number texts enter a document as raw numbers that Dump writes digit for digit, while Text
 * values are quoted and escaped whatever they look like. Parse gives back a document or an empty
 * result, Format re-indents text, and both are fed broken input as well as good. The last group
 * builds documents at and just past Json::kMaxDepth, because the reader, the writer and the
 * formatter share that limit but react to it differently.
 */
#include "platform/json/JsonDocument.h"

#include <gtest/gtest.h>

using Json::Value;

namespace {

struct AmountCase {
    Decimal value;
    int decimals;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AmountCase. Without it a failing case would be shown as a dump of bytes.
void PrintTo(const AmountCase& c, std::ostream* os)
{
    *os << c.value.toString().toStdString() << "_to_" << c.decimals;
}

class AmountTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountTest, WritesFixedDecimalsWithDot)
{
    const AmountCase& c = GetParam();
    EXPECT_EQ(Json::Dump(Json::Amount(c.value, c.decimals)), c.expected);
}

// Decimal takes the digits and then how many of them follow the point: (12345, 1) is 1234.5. A tie
// rounds away from zero on both sides, so 1.005 gives 1.01 and -1.005 gives -1.01. With 0
// decimals, 1.5 becomes 2 and the point goes too.
INSTANTIATE_TEST_SUITE_P(Cases, AmountTest,
    ::testing::Values(AmountCase{Decimal(12345, 1), 2, "1234.50"},
                      AmountCase{Decimal(123450, 2), 2, "1234.50"},
                      AmountCase{Decimal::fromInt(7), 2, "7.00"},
                      AmountCase{Decimal(0, 2), 2, "0.00"},
                      AmountCase{Decimal(-3, 1), 2, "-0.30"},
                      AmountCase{Decimal(1005, 3), 2, "1.01"},
                      AmountCase{Decimal(-1005, 3), 2, "-1.01"},
                      AmountCase{Decimal(123456789012345, 2), 2, "1234567890123.45"},
                      AmountCase{Decimal(12345, 1), 4, "1234.5000"},
                      AmountCase{Decimal(15, 1), 0, "2"}));

TEST(JsonAmount, Amount4HasFourDecimals)
{
    EXPECT_EQ(Json::Dump(Json::Amount4(Decimal(12345, 1))), "1234.5000");
    // 1234.56789 has five decimals, so the fourth is rounded up from 8 to 9 rather than cut.
    EXPECT_EQ(Json::Dump(Json::Amount4(Decimal(123456789, 5))), "1234.5679");
}

TEST(JsonAmount, SumOfTenthsIsNeverABinaryArtifact)
{
    // The sum is made in decimal arithmetic and is exactly 0.3. The same sum in double, used for
    // "deDouble" below, is 0.30000000000000004 until fromDouble rounds it to two places.
    const Decimal sum = *Decimal::parse("0.1") + *Decimal::parse("0.2");
    Value doc;
    doc["exato"] = Json::Amount(sum);
    doc["umaCasa"] = Json::Amount(sum, 1);
    doc["deDouble"] = Json::Amount(Decimal::fromDouble(0.1 + 0.2, 2));
    const std::string text = Json::Dump(doc);
    EXPECT_EQ(text, R"({"exato":0.30,"umaCasa":0.3,"deDouble":0.30})");
    EXPECT_EQ(text.find("0.30000000000000004"), std::string::npos);
}

TEST(JsonDocument, KeysKeepTheOrderInWhichTheyWereAdded)
{
    Value doc;
    doc["zeta"] = 1;
    doc["alfa"] = Json::Text(QStringLiteral("a"));
    doc["meio"] = Value::array();
    doc["meio"].push_back(Json::Int(3));
    // Indexing a missing key creates it, and indexing that null value by a second key turns it
    // into an object. "y" goes in before "x", so sorted keys would show up here as well.
    doc["beta"]["y"] = true;
    doc["beta"]["x"] = nullptr;
    EXPECT_EQ(Json::Dump(doc), R"({"zeta":1,"alfa":"a","meio":[3],"beta":{"y":true,"x":null}})");
}

TEST(JsonDocument, StringsAreEscapedByNlohmannAndSlashStaysPlain)
{
    Value doc;
    doc["data"] = Json::Text(QStringLiteral("01/02/2025 https://x.gov.br/a/b"));
    doc["especial"] = Json::Text(QStringLiteral("a\"b\\c\nd\te\x01"));
    doc["acento"] = Json::Text(QStringLiteral("Ação Pública"));
    doc["barra/chave"] = 1;
    doc["ação \"x\"\\\n"] = 2;
    EXPECT_EQ(Json::Dump(doc),
              "{\"data\":\"01/02/2025 https://x.gov.br/a/b\","
              "\"especial\":\"a\\\"b\\\\c\\nd\\te\\u0001\","
              "\"acento\":\"A\xc3\xa7\xc3\xa3o P\xc3\xba\x62lica\","
              "\"barra/chave\":1,"
              "\"a\xc3\xa7\xc3\xa3o \\\"x\\\"\\\\\\n\":2}");
}

TEST(JsonDocument, CompactAndIndentedByTwoSpaces)
{
    Value doc;
    // mid(2) cuts the two leading zeros and leaves "12.30". With them NumberFromText would throw,
    // since a JSON number may not start with 0 and another digit.
    doc["codigo"] = Json::NumberFromText(QStringLiteral("0012.30").mid(2));
    doc["itens"] = Value::array();
    Value item;
    item["valor"] = Json::Amount(Decimal(5, 0));
    item["vazio"] = Value::object();
    doc["itens"].push_back(item);
    doc["lista"] = Value::array();
    doc["nada"] = nullptr;

    // The trailing zero of 12.30 shows that the text is carried along and not turned into a
    // double. Empty arrays and objects stay on one line in the indented style too.
    EXPECT_EQ(Json::Dump(doc), R"({"codigo":12.30,"itens":[{"valor":5.00,"vazio":{}}],"lista":[],"nada":null})");
    EXPECT_EQ(Json::Dump(doc, Json::Style::Indented),
              "{\n"
              "  \"codigo\": 12.30,\n"
              "  \"itens\": [\n"
              "    {\n"
              "      \"valor\": 5.00,\n"
              "      \"vazio\": {}\n"
              "    }\n"
              "  ],\n"
              "  \"lista\": [],\n"
              "  \"nada\": null\n"
              "}");
    EXPECT_EQ(Json::DumpText(doc, Json::Style::Compact), QString::fromStdString(Json::Dump(doc)));
    EXPECT_EQ(Json::DumpUtf8(doc), QByteArray::fromStdString(Json::Dump(doc)));
}

TEST(JsonNumberFromText, KeepsValidTextUnchanged)
{
    // The last text has far more digits than a double can hold, and "-12.5E-3" has a capital E, so
    // any conversion on the way would change them.
    for (const char* text : {"0", "-0", "7", "1.50", "-12.5E-3", "1e10", "3.14159265358979323846264338327950288"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Json::IsNumberText(QString::fromLatin1(text)));
        EXPECT_EQ(Json::Dump(Json::NumberFromText(QString::fromLatin1(text))), text);
    }
}

TEST(JsonNumberFromText, RefusesTextThatIsNotAJsonNumber)
{
    for (const char* text : {"", "abc", "1,5", "01", "1.", ".5", "+1", " 1", "1 ", "1e", "--1", "NaN", "0x10", "1.2.3"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Json::IsNumberText(QString::fromLatin1(text)));
        try {
            Json::NumberFromText(QString::fromLatin1(text));
            // Reached only when NumberFromText did not throw. The failure is recorded and the loop
            // goes on with the next text.
            ADD_FAILURE() << "accepted";
        } catch (const Json::NumberError& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(text));
            // The message must quote the refused text. For the empty text this means that it holds
            // two quotes in a row.
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + text + "\""), std::string::npos);
        }
    }
}

TEST(JsonDocument, UserTextThatLooksLikeANumberStaysText)
{
    Value doc = Value::array();
    doc.push_back(Json::Text(QStringLiteral("1234.50")));
    doc.push_back(Json::NumberFromText(QStringLiteral("1234.50")));
    EXPECT_EQ(Json::Dump(doc), R"(["1234.50",1234.50])");
    EXPECT_FALSE(Json::IsRawNumber(doc[0]));
    EXPECT_TRUE(Json::IsRawNumber(doc[1]));
    EXPECT_EQ(Json::RawNumberText(doc[1]), QStringLiteral("1234.50"));
    // A value that is not a raw number gives an empty text, not an error. QString compares null
    // and empty as equal, so this accepts either.
    EXPECT_EQ(Json::RawNumberText(doc[0]), QString());
}

TEST(JsonDocument, ForeignBinaryValuesAreRefused)
{
    Value doc;
    doc["x"] = Value::binary({1, 2, 3}, 1);
    EXPECT_THROW(Json::Dump(doc), std::invalid_argument);
    // The single byte is the digit 1, yet a binary value without a subtype is refused just like
    // the one with subtype 1.
    doc["x"] = Value::binary({'1'});
    EXPECT_THROW(Json::Dump(doc), std::invalid_argument);
}

TEST(JsonDocument, NullTextsBecomeNullValuesOnly)
{
    Value doc;
    doc["a"] = "null";
    doc["b"] = "Null";
    doc["c"] = Value::array({"null", "x"});
    doc["c"].push_back(Value::object());
    doc["c"][2]["d"] = "null";
    doc["null"] = "nulls";
    doc["e"] = " null";
    // Changes the document in place and goes down into arrays and objects. Only a value that is
    // exactly "null" is replaced: other case, a leading space or a longer word leaves it alone,
    // and keys are not touched.
    Json::NullTextsToNull(doc);
    EXPECT_EQ(Json::Dump(doc), R"({"a":null,"b":"Null","c":[null,"x",{"d":null}],"null":"nulls","e":" null"})");
}

TEST(JsonDocument, ValueText)
{
    // The value of "u" is the largest unsigned 64-bit number. It does not fit a signed one, so
    // ValueText must not go through a signed integer.
    Value doc = Value::parse(R"({"s":"abc","i":-12,"u":18446744073709551615,"b":false,"n":null,"o":{"k":[1]}})");
    doc["r"] = Json::Amount(Decimal(1, 0));
    EXPECT_EQ(Json::ValueText(doc["s"]), QStringLiteral("abc"));
    EXPECT_EQ(Json::ValueText(doc["i"]), QStringLiteral("-12"));
    EXPECT_EQ(Json::ValueText(doc["u"]), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(Json::ValueText(doc["b"]), QStringLiteral("false"));
    EXPECT_EQ(Json::ValueText(doc["n"]), QString());
    EXPECT_EQ(Json::ValueText(doc["o"]), QStringLiteral(R"({"k":[1]})"));
    EXPECT_EQ(Json::ValueText(doc["r"]), QStringLiteral("1.00"));
}

TEST(JsonParse, AnswersAreParsedAsTheyAre)
{
    const auto v = Json::Parse(QByteArray(R"({"chave":"abc","n":1.5,"l":[1,"x"]})"));
    ASSERT_TRUE(v.has_value());
    ASSERT_TRUE(v->is_object());
    EXPECT_EQ((*v)["chave"].get<std::string>(), "abc");
    // Parse yields ordinary numbers that can be read as double, unlike the raw numbers made by
    // NumberFromText.
    EXPECT_DOUBLE_EQ((*v)["n"].get<double>(), 1.5);
    EXPECT_EQ(Json::Parse(QStringLiteral("[1, 2]"))->size(), 2u);
    EXPECT_FALSE(Json::Parse(QByteArray("<html>erro</html>")).has_value());
    EXPECT_FALSE(Json::Parse(QByteArray()).has_value());
    EXPECT_FALSE(Json::Parse(QByteArray(R"({"a":1)")).has_value());
}

TEST(JsonFormat, IndentsJsonAndKeepsNumberTexts)
{
    // Read into doubles and written again, 100.10 would lose its last zero and 1e2 its exponent.
    // Format has to keep the source text of each number.
    EXPECT_EQ(Json::Format(QStringLiteral(R"({"valor":100.10,"id":7,"itens":[1e2,"/x"]})")),
              QStringLiteral("{\n  \"valor\": 100.10,\n  \"id\": 7,\n  \"itens\": [\n    1e2,\n    \"/x\"\n  ]\n}"));
    EXPECT_EQ(Json::Format(QStringLiteral("\"texto\"")), QStringLiteral("\"texto\""));
    EXPECT_EQ(Json::Format(QStringLiteral("12.50")), QStringLiteral("12.50"));
}

TEST(JsonFormat, LeavesOtherTextUnchanged)
{
    for (const QString& text : {QString(), QStringLiteral("Erro interno"), QStringLiteral("{\"a\":}"),
                                QStringLiteral("  "), QStringLiteral("[1,2")}) {
        EXPECT_EQ(Json::Format(text), text);
    }
}

// An object holding `niveis` - 1 nested arrays around the number 1: `niveis` levels in all.
QByteArray aninhado(int niveis)
{
    // The object itself is the first level: 1 gives {"chave":1} and 3 gives {"chave":[[1]]}.
    return "{\"chave\":" + QByteArray(niveis - 1, '[') + "1" + QByteArray(niveis - 1, ']') + "}";
}

TEST(JsonNesting, DeepAnswerIsAnErrorWithAMessageAndFormatLeavesItAsItIs)
{
    // 50,000 levels once overflowed the stack in the writer; Format grew with the square.
    const QByteArray corpo = "{\"chave\":" + QByteArray(50000, '[') + QByteArray(50000, ']') + "}";
    // The second text is one level over the limit, so it catches a limit that is off by one, which
    // the huge text would not.
    for (const QByteArray& texto : {corpo, aninhado(Json::kMaxDepth + 1)}) {
        try {
            Json::Parse(texto);
            ADD_FAILURE() << "parsed " << texto.size() << " bytes";
        } catch (const Json::NestingError& e) {
            EXPECT_STREQ(e.what(), "Resposta JSON com mais de 512 níveis de aninhamento");
        }
        EXPECT_EQ(Json::Format(QString::fromUtf8(texto)), QString::fromUtf8(texto));
    }
}

TEST(JsonNesting, AnswerAtTheLimitIsReadWrittenAndFormatted)
{
    const QByteArray texto = aninhado(Json::kMaxDepth);
    const auto v = Json::Parse(texto);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(Json::DumpUtf8(*v), texto);
    // The prefix {"chave": is 9 characters long, and the closing brace makes 10. What is left is
    // the nested arrays alone, as ValueText writes them.
    EXPECT_EQ(Json::ValueText((*v)["chave"]), QString::fromUtf8(texto.mid(9, texto.size() - 10)));
    const QString indentado = Json::Format(QString::fromUtf8(texto));
    // The innermost number sits on its own line after 2 spaces per level.
    EXPECT_TRUE(indentado.contains(u'\n' + QString(2 * Json::kMaxDepth, u' ') + u'1' + u'\n'));
    EXPECT_EQ(Json::Parse(indentado)->dump(), v->dump());
}

TEST(JsonNesting, WriterRefusesATreeDeeperThanTheLimit)
{
    for (const int niveis : {Json::kMaxDepth, Json::kMaxDepth + 1, 40000}) {
        Value doc = Value::array();
        Value* interno = &doc;
        // Starts at 1 because doc is already the first array. Each array gets a single element, so
        // the pointer to its child is not moved by a later push_back.
        for (int i = 1; i < niveis; ++i) {
            interno->push_back(Value::array());
            interno = &interno->back();
        }
        // The amount is not a level of its own: inside exactly kMaxDepth arrays it is still
        // written.
        interno->push_back(Json::Amount(Decimal(150, 2)));
        if (niveis <= Json::kMaxDepth) {
            EXPECT_EQ(Json::Dump(doc), std::string(niveis, '[') + "1.50" + std::string(niveis, ']'));
            continue;
        }
        for (const Json::Style estilo : {Json::Style::Compact, Json::Style::Indented})
            EXPECT_THROW(Json::Dump(doc, estilo), Json::NestingError) << niveis;
        EXPECT_THROW(Json::ValueText(doc), Json::NestingError);
    }
}

} // namespace
