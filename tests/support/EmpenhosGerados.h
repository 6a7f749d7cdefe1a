#pragma once
// Many commitments for runs of the budget-execution sends (on the fixtures data/execucao_envio.sql):
// N commitments like the fixture's first one, dated 2025-06-01, keys 100001 to 100000 + N, numbers
// 10001 to 10000 + N, each with a protocol row of entity 1 whose ENVIOU is aMarca ("X": ticked).
#include "platform/db/Connection.h"

namespace envio_teste {

inline constexpr qint64 kPrimeiroEmpenhoGerado = 100001;

inline void GeraEmpenhos(Connection& c, int n, const QString& aMarca = QStringLiteral("X"))
{
    c.execute(QStringLiteral(
                  "EXECUTE BLOCK (N INTEGER = :N, MARCA CHAR(1) = :MARCA) AS DECLARE VARIABLE I INTEGER = 1; "
                  "DECLARE VARIABLE PK INTEGER; BEGIN "
                  "WHILE (I <= N) DO BEGIN "
                  "  PK = 100000 + I; "
                  "  INSERT INTO DESPES (PK_DESPES, DB, FK_DESDIS, FK_DESFOR, PKEMP, NEMPG, DATAE, PRODU, VADEM, CATEC_ANT2, "
                  "    TPEM, ELEMENTO) VALUES (:PK, 1, 100, 10, :PK, 10000 + :I, '2025-06-01', 'Material de consumo', "
                  "    100 + :I, '3.3.90.30.01', 'OR', '30'); "
                  "  INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU, CANCELA) "
                  "    VALUES (-1, 'DESPES', CAST(:PK AS VARCHAR(30)), '', 1, :MARCA, 'N'); "
                  "  I = I + 1; "
                  "END END"),
              {{QStringLiteral("N"), n}, {QStringLiteral("MARCA"), aMarca}});
}

} // namespace envio_teste
