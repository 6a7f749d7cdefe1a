// Builds and writes 10,000 documents the size of a commitment document (about 40 keys, nested
// lists) with the JSON document type and prints documents per second and the peak memory.
// Then it holds 2,000 of them in memory with a twin of each that nlohmann can write (amounts as
// plain numbers, read back from our text) and prints our writer's speed and nlohmann's dump of
// the same documents side by side, as a ratio.
#include "bench/Medicao.h"
#include "platform/json/JsonDocument.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Depends on n alone, so a given n yields the same document each time, while numbers, dates and
// amounts differ from one document to the next.
Json::Value commitmentDocument(int n)
{
    using Json::Value;
    Value doc;
    doc["codigoUnidadeGestora"] = Json::Text(QStringLiteral("0101"));
    doc["numeroEmpenho"] = Json::Int(n);
    doc["anoEmpenho"] = Json::Int(2026);
    // The day runs from 01 to 28, so the date exists in any month: n = 27 gives 28 and n = 28
    // starts again at 01. The width of 2 with '0' as fill keeps the leading zero.
    doc["dataEmpenho"] = Json::Text(QStringLiteral("2026-03-%1").arg(1 + n % 28, 2, 10, QLatin1Char('0')));
    doc["tipoEmpenho"] = Json::Int(1 + n % 3);
    doc["valorEmpenho"] = Json::Amount(Decimal(123456789 + n, 2));
    doc["historico"] = Json::Text(QStringLiteral("Aquisição de material de expediente para a Secretaria de Educação, conforme processo %1/2026").arg(n));
    doc["codigoOrgao"] = Json::Text(QStringLiteral("02"));
    doc["codigoUnidadeOrcamentaria"] = Json::Text(QStringLiteral("02.01"));
    doc["codigoFuncao"] = Json::Text(QStringLiteral("12"));
    doc["codigoSubFuncao"] = Json::Text(QStringLiteral("361"));
    doc["codigoPrograma"] = Json::Text(QStringLiteral("0005"));
    doc["codigoAcao"] = Json::Text(QStringLiteral("2010"));
    doc["naturezaDespesa"] = Json::Text(QStringLiteral("33903000"));
    doc["fonteRecurso"] = Json::Text(QStringLiteral("1500"));
    doc["codigoAcompanhamento"] = Json::Text(QStringLiteral("1001"));
    doc["modalidadeLicitacao"] = Json::Int(5);
    doc["numeroProcesso"] = Json::Text(QStringLiteral("%1/2026").arg(n));
    // The word null as text, here and in the next field, gives the NullTextsToNull pass that both
    // callers run something to work on.
    doc["numeroContrato"] = Json::Text(QStringLiteral("null"));
    doc["numeroConvenio"] = Json::Text(QStringLiteral("null"));
    doc["cpfCnpjCredor"] = Json::Text(QStringLiteral("12345678000199"));
    doc["nomeCredor"] = Json::Text(QStringLiteral("Papelaria Central Ltda"));
    doc["tipoCredor"] = Json::Int(2);
    doc["municipioCredor"] = Json::Text(QStringLiteral("Rio Branco"));
    doc["ufCredor"] = Json::Text(QStringLiteral("AC"));
    doc["valorRetencao"] = Json::Amount(Decimal(0, 2));
    // 9,876,543,210 does not fit in 32 bits, so the sum with n is made in 64 bits.
    doc["saldoDotacao"] = Json::Amount(Decimal(9876543210LL + n, 2));
    doc["dataLiquidacaoPrevista"] = Json::Text(QStringLiteral("2026-04-30"));
    doc["categoriaEmpenho"] = Json::Int(1);
    doc["indicadorRestosAPagar"] = false;
    doc["temaTransversal"] = Json::Value::array({Json::Int(3), Json::Int(7)});
    // A real null, beside the fields that hold the word null as text.
    doc["codigoObra"] = nullptr;
    doc["numeroPrePublicacao"] = Json::NumberFromText(QStringLiteral("20260001"));
    doc["responsavel"] = Json::Value::object();
    doc["responsavel"]["cpf"] = Json::Text(QStringLiteral("12345678909"));
    doc["responsavel"]["nome"] = Json::Text(QStringLiteral("Maria da Silva"));
    doc["responsavel"]["cargo"] = Json::Text(QStringLiteral("Ordenadora de despesa"));
    Value itens = Value::array();
    // The five items make up much of the nesting, and their quantities and unit values go through
    // the four-decimal amount type rather than the two-decimal one.
    for (int i = 0; i < 5; ++i) {
        Value item;
        item["sequencia"] = Json::Int(i + 1);
        item["descricao"] = Json::Text(QStringLiteral("Item %1 — caneta esferográfica azul/preta").arg(i + 1));
        item["unidade"] = Json::Text(QStringLiteral("UN"));
        item["quantidade"] = Json::Amount4(Decimal(100000 + i, 4));
        item["valorUnitario"] = Json::Amount4(Decimal(12345 + i, 4));
        item["valorTotal"] = Json::Amount(Decimal(1234500 + i, 2));
        // Moved rather than copied, so the build time is not inflated by a second copy of each
        // item; item is declared afresh on every pass.
        itens.push_back(std::move(item));
    }
    doc["itens"] = std::move(itens);
    Value documentos = Value::array();
    for (int i = 0; i < 2; ++i) {
        Value d;
        d["tipoDocumento"] = Json::Int(10 + i);
        // Ten numbers are set aside for each n, so two commitments never share one: n = 7 gives
        // NF-70 and NF-71, n = 8 starts at NF-80.
        d["numeroDocumento"] = Json::Text(QStringLiteral("NF-%1").arg(n * 10 + i));
        d["arquivoBase64"] = Json::Text(QStringLiteral("JVBERi0xLjQKJcfsj6IKNSAwIG9iago8PC9MZW5ndGggNiAwIFI+PgpzdHJlYW0K"));
        documentos.push_back(std::move(d));
    }
    doc["documentos"] = std::move(documentos);
    doc["observacao"] = Json::Text(QStringLiteral("Empenho ordinário"));
    doc["dataReferencia"] = Json::Text(QStringLiteral("2026-03"));
    doc["numeroParcela"] = Json::Int(1);
    doc["indicadorAdiantamento"] = Json::Text(QStringLiteral("N"));
    return doc;
}

// Times rounds passes over docs and returns documents per second. The size of each written text is
// added to bytes, which the caller owns and which is not cleared here; using the result also keeps
// the writing from being optimised away. With 2,000 documents and 5 rounds, 10,000 writes in half
// a second give 20,000 per second. Being a template on Write, it calls the lambda directly.
template <typename Write>
double documentsPerSecond(const std::vector<Json::Value>& docs, int rounds, std::size_t& bytes, Write write)
{
    // The steady clock does not jump when the system time is adjusted.
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const Json::Value& doc : docs)
            bytes += write(doc).size();
    const std::chrono::duration<double> s = std::chrono::steady_clock::now() - t0;
    return static_cast<double>(docs.size()) * rounds / s.count();
}

void compareWithNlohmann()
{
    // All the documents and their twins are held at once, so the timed loops measure writing only,
    // not building or parsing.
    constexpr int kHeld = 2000, kRounds = 5;
    std::vector<Json::Value> ours, twins;
    for (int n = 0; n < kHeld; ++n) {
        Json::Value doc = commitmentDocument(n);
        Json::NullTextsToNull(doc);
        // The twin is parsed from our own compact text, so both sides carry the same content. This
        // must come before doc is moved into ours, which leaves it without its content.
        twins.push_back(Json::Value::parse(Json::Dump(doc)));
        ours.push_back(std::move(doc));
    }
    std::size_t oursBytes = 0, theirBytes = 0;
    // One untimed round each so that both start warm.
    documentsPerSecond(ours, 1, oursBytes, [](const Json::Value& d) { return Json::Dump(d); });
    documentsPerSecond(twins, 1, theirBytes, [](const Json::Value& d) { return d.dump(); });
    // The warm-up passes added to both counters; without this reset their bytes would be mixed
    // into the printed totals.
    oursBytes = theirBytes = 0;

    const double oursCompact = documentsPerSecond(ours, kRounds, oursBytes, [](const Json::Value& d) { return Json::Dump(d); });
    const double theirCompact = documentsPerSecond(twins, kRounds, theirBytes, [](const Json::Value& d) { return d.dump(); });
    // Adds to the same byte counter as the compact pass, so the printed bytes for each side cover
    // 2,000 documents, 5 rounds and 2 styles, which is 20,000 writes.
    const double oursIndented = documentsPerSecond(ours, kRounds, oursBytes, [](const Json::Value& d) {
        return Json::Dump(d, Json::Style::Indented);
    });
    // An indent of 2 is the counterpart taken for our indented style.
    const double theirIndented = documentsPerSecond(twins, kRounds, theirBytes, [](const Json::Value& d) { return d.dump(2); });

    std::printf("same %d documents held in memory, %d rounds (%zu bytes ours, %zu bytes nlohmann):\n", kHeld, kRounds,
                oursBytes, theirBytes);
    std::printf("  compact:  ours %.0f documents/s, nlohmann dump() %.0f documents/s, speed ours/nlohmann %.2f\n",
                oursCompact, theirCompact, oursCompact / theirCompact);
    std::printf("  indented: ours %.0f documents/s, nlohmann dump(2) %.0f documents/s, speed ours/nlohmann %.2f\n",
                oursIndented, theirIndented, oursIndented / theirIndented);
}

} // namespace

// Builds, cleans and writes one document per pass and then drops it, so memory does not grow with
// the number of documents. The clock readings between the stages give each stage its own total.
int main()
{
    constexpr int kDocuments = 10000;
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    std::size_t compactBytes = 0, indentedBytes = 0, keys = 0;
    Seconds build{}, compact{}, indented{};

    for (int n = 0; n < kDocuments; ++n) {
        const auto t0 = Clock::now();
        // Building and null cleaning are timed together, from t0 to t1, and reported as one
        // figure.
        Json::Value doc = commitmentDocument(n);
        Json::NullTextsToNull(doc);
        const auto t1 = Clock::now();
        // Adding the size feeds the average below and makes the written text count as used.
        compactBytes += Json::Dump(doc).size();
        const auto t2 = Clock::now();
        indentedBytes += Json::Dump(doc, Json::Style::Indented).size();
        const auto t3 = Clock::now();
        build += t1 - t0;
        compact += t2 - t1;
        indented += t3 - t2;
        // Summed and later divided by the number of documents, so the printed figure is a
        // whole-number average.
        keys += doc.size();
    }

    std::printf("documents: %d, %zu top-level keys each, %zu bytes compact, %zu bytes indented on average\n",
                kDocuments, keys / kDocuments, compactBytes / kDocuments, indentedBytes / kDocuments);
    std::printf("build + null cleaning: %.0f documents/s\n", kDocuments / build.count());
    std::printf("write compact:         %.0f documents/s\n", kDocuments / compact.count());
    std::printf("write indented:        %.0f documents/s\n", kDocuments / indented.count());
    std::printf("all three:             %.0f documents/s\n", kDocuments / (build + compact + indented).count());
    // Read before the comparison on purpose: ru_maxrss is a high-water mark for the whole process,
    // and the 4,000 documents held there would raise it.
    std::printf("peak memory (ru_maxrss): %ld KiB\n", bench::picoMemoriaKiB());

    compareWithNlohmann();
    return 0;
}
