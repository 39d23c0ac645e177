/*
 * Joins fixed SQL text with the caller's values into the three lookup statements and runs none of
 * them. Each statement puts a constant 0 in a SEL column and drops rows whose value is already
 * listed in clausula_in, so what a list offers depends on that table when the statement runs, not
 * when it is built. Dates become literals through one shared quoting helper.
 */
#include "reports/PhRegisterLookups.h"

#include "session/FormatSettings.h"

namespace r10::reports {

namespace {

QString quoted(QString text) {
    // Doubling comes before the outer quotes are added, or those would be doubled too: A'B becomes
    // 'A''B'.
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

} // namespace

// Key 3 is matched on caracter because destinations are text codes; the lot and chamber keys are
// matched on numero. PhRegisterReport clears keys 3 and 4 when it prepares a request, which
// changes what this lookup and the lot lookup leave out.
QString destinationLookupSql() {
    return QStringLiteral(
        "select 0 SEL       ,d.sigla \"Destino\"       ,d.descricao \"Descrição\"       , "
        "d.ativo     from kavro_pec.destino_abate d  where d.tipo_destino = 'P'    and not "
        "exists (select 1 from kavro.clausula_in c where c.chave = 3 and c.caracter = d.sigla)  "
        "order by prioridade ");
}

QString lotLookupSql(const QString& empresa, const QString& dataTexto) {
    // The spaces at the edges of the pieces keep the inserted values apart from the next keyword.
    // dataTexto goes in unparsed, so it must already have the form the session reads.
    return QStringLiteral(
               "select 0 SEL       ,l.sequencia \"Sequência\"      ,'( '||l.sequencia||' )'||"
               "kavro_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)||' - '||"
               "kavro_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) \"Propriedade "
               "Rural\"    from kavro_pec.lote_abate l       ,kavro_pec.ordem_compra_gado o  "
               "where l.id_ordem_compra_gado = o.id_ordem_compra_gado    and o.codigo_empresa = ") +
           empresa + QStringLiteral("   and l.data =  ") + quoted(dataTexto) +
           QStringLiteral("   and not exists (select 1 from kavro.clausula_in c where c.chave = "
                          "4 and c.numero = l.sequencia) ") +
           QStringLiteral(" order by l.sequencia ");
}

QString chamberLookupSql(const QString& empresa, QDate slaughterDate) {
    // The substitution comes before formatting, so formatDate receives a valid date even when the
    // caller has none.
    const QDate dia = slaughterDate.isValid() ? slaughterDate : QDate(1899, 12, 30);
    // Inside the NOT IN subquery C means CLAUSULA_IN and hides the outer CAMARA alias; in both
    // EXISTS subqueries C.ID_CAMARA is the outer chamber.
    return QStringLiteral(
               "SELECT 0 SEL,        C.CODIGO_CAMARA \"Código\",        C.DESCRICAO "
               "\"Descrição\" ,        C.ATIVO                     FROM KAVRO_MAT.CAMARA C  "
               "WHERE  C.TIPO_CAMARA = 'C'   AND C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM "
               "KAVRO.CLAUSULA_IN C WHERE C.CHAVE = 1)    AND EXISTS (SELECT 1                   "
               "FROM KAVRO_MAT.ENDERECO_ALMOXARIFADO E                      "
               ",KAVRO_MAT.ALMOXARIFADO "
               "A                 WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO             "
               "      AND A.CODIGO_EMPRESA = ") +
           empresa + QStringLiteral("                  AND E.ID_CAMARA = C.ID_CAMARA) ") +
           QStringLiteral("   AND EXISTS (SELECT 1  ") +
           QStringLiteral("                FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H ") +
           QStringLiteral("               WHERE H.ID_CAMARA   =  C.ID_CAMARA  ") +
           QStringLiteral("                 AND H.DATA_ABATE  =  ") +
           quoted(session::formatSettings().formatDate(dia)) + QStringLiteral(")") +
           QStringLiteral(" ORDER BY C.CODIGO_CAMARA ASC   ");
}

} // namespace r10::reports
