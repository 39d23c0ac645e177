#pragma once

// Helpers for the lookup dialog tests: one demo plant database for a whole suite, the report's
// three lookup statements, and driving a modal dialog from inside its own loop.

#include "db/Dataset.h"
#include "db/Query.h"
#include "support/DemoSession.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace r10::test {

// The destination lookup of the report request window: type 'P' destinations not yet in key 3.
inline QString destinationLookup() {
    return QStringLiteral(
        "select 0 SEL       ,d.sigla \"Destino\"       ,d.descricao \"Descrição\"       , "
        "d.ativo     from kavro_pec.destino_abate d  where d.tipo_destino = 'P'    and not "
        "exists (select 1 from kavro.clausula_in c where c.chave = 3 and c.caracter = d.sigla)  "
        "order by prioridade ");
}

// The lot lookup: the company's lots dated `date` (dd/mm/yyyy) not yet in key 4.
inline QString lotLookup(int company, const QString& date) {
    return QStringLiteral(
               "select 0 SEL       ,l.sequencia \"Sequência\"      ,'( '||l.sequencia||' )'||"
               "kavro_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)||' - '||"
               "kavro_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) \"Propriedade "
               "Rural\"    from kavro_pec.lote_abate l       ,kavro_pec.ordem_compra_gado o  "
               "where l.id_ordem_compra_gado = o.id_ordem_compra_gado    and o.codigo_empresa = ") +
           QString::number(company) + QStringLiteral("   and l.data =  ") + u'\'' + date + u'\'' +
           QStringLiteral("   and not exists (select 1 from kavro.clausula_in c where c.chave = "
                          "4 and c.numero = l.sequencia) ") +
           QStringLiteral(" order by l.sequencia ");
}

// The chamber lookup: the company's type 'C' chambers opened on `date` not yet in key 1.
inline QString chamberLookup(int company, const QString& date) {
    return QStringLiteral(
               "SELECT 0 SEL,        C.CODIGO_CAMARA \"Código\",        C.DESCRICAO "
               "\"Descrição\" ,        C.ATIVO                     FROM KAVRO_MAT.CAMARA C  "
               "WHERE  C.TIPO_CAMARA = 'C'   AND C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM "
               "KAVRO.CLAUSULA_IN C WHERE C.CHAVE = 1)    AND EXISTS (SELECT 1                   "
               "FROM KAVRO_MAT.ENDERECO_ALMOXARIFADO E                      "
               ",KAVRO_MAT.ALMOXARIFADO "
               "A                 WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO             "
               "      AND A.CODIGO_EMPRESA = ") +
           QString::number(company) +
           QStringLiteral("                  AND E.ID_CAMARA = C.ID_CAMARA) ") +
           QStringLiteral("   AND EXISTS (SELECT 1  ") +
           QStringLiteral("                FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H ") +
           QStringLiteral("               WHERE H.ID_CAMARA   =  C.ID_CAMARA  ") +
           QStringLiteral("                 AND H.DATA_ABATE  =  ") + u'\'' + date + u'\'' +
           QStringLiteral(")") + QStringLiteral(" ORDER BY C.CODIGO_CAMARA ASC   ");
}

// One demo day and a connected data module shared by every test of a suite (the tests only
// read, and what they write into the session's IN-list they clear again).
class LookupDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database_ = std::make_unique<DemoDatabase>(120);
        library_ = std::make_unique<ConnectedLibrary>(*database_);
    }
    static void TearDownTestSuite() {
        library_.reset();
        database_.reset();
    }
    static const DemoDatabase& database() { return *database_; }
    static db::Connection& connection() { return library_->connection(); }
    // The slaughter day of the demo database, as the report's lookups write it.
    static QString day() { return QStringLiteral("14/12/2026"); }

    // The first column of every row `sql` yields, as text: what a lookup should list.
    static QStringList column(const QString& sql) {
        db::Query query(connection(), {sql});
        QStringList result;
        for (const db::Row& row : query.open().rows)
            result.append(row.at(0).toString());
        return result;
    }

    // The texts of `field` over the rows a dialog shows, in grid order.
    static QStringList texts(const db::Dataset& rows, const QString& field) {
        QStringList result;
        const int index = rows.fieldByName(field).index();
        for (int row = 0; row < rows.recordCount(); ++row)
            result.append(rows.valueAt(row, index).toString());
        return result;
    }

private:
    static inline std::unique_ptr<DemoDatabase> database_;
    static inline std::unique_ptr<ConnectedLibrary> library_;
};

// Runs `open` (which shows `dialog` modally) and, once the dialog's loop runs, `steps`, unless
// the dialog has closed by itself by then. A dialog the steps leave open is a failure and is
// cancelled after a while, so a broken test cannot hang.
template <class Open>
auto runModal(QDialog& dialog, const std::function<void()>& steps, Open open) {
    QTimer stepsTimer;
    stepsTimer.setSingleShot(true);
    QObject::connect(&stepsTimer, &QTimer::timeout, [&] {
        if (dialog.isVisible())
            steps();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.reject();
        }
    });
    stepsTimer.start(0);
    watchdog.start(20000);
    return open();
}

// Answers the next message box with OK as soon as it is shown and keeps its text.
class MessageBoxAnswer {
public:
    MessageBoxAnswer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                ++count;
                box->accept();
            }
        });
        timer_.start(10);
    }

    QString text;
    int count = 0;

private:
    QTimer timer_;
};

} // namespace r10::test
