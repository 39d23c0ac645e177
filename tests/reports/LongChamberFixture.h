#pragma once

// The fixture day (ReportFixture.h) with chamber 2 "02 - Resfriamento 02" holding 100 carcasses
// of its one lot (7): opening 12 gets carcasses 301 to 399 (sequence 101 to 199), both sides,
// so its grid of 200 half carcasses runs over four pages.

namespace r10::reports::test {

inline constexpr int kLongChamberHalves = 200;

inline constexpr const char* kLongChamberRows = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 99)
INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, SEQUENCIA_ABATE, ID_LOTE_ABATE,
  ID_TIPIFICACAO, RESULTADO_CLASSIFICACAO) SELECT 300 + i, 1, 100 + i, 1, 1, 'EX' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 198)
INSERT INTO HISTORICO_ABERTURA_CAMARA_ITEM (ID_HISTORICO_ABERTURA_CAMARA_ITEM,
  ID_HISTORICO_ABERTURA_CAMARA, ID_REGISTRO_ABATE, BANDA, VALOR_PH, RESULTADO_CLASSIFICACAO,
  ID_DESTINO_ABATE)
  SELECT 300 + i, 12, 300 + (i + 1) / 2, 2 - i % 2, 5.5 + (i % 9) / 20.0, 'EX', 1 FROM n;
)SQL";

} // namespace r10::reports::test
