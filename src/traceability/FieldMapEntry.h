#pragma once

#include <QString>

namespace r10::traceability {

// How a value is written in the traceability service's JSON.
enum class TJSONTipoCampo {
    tpString,
    tpNumeric,
    tpInteger,
    tpBoolean,
    tpDate,
    tpDateTime,
    tpMoney
};

// One pairing of a dataset column with a field of the traceability service's JSON.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon);
    ~TDeDadosParaJSON();
    TDeDadosParaJSON(const TDeDadosParaJSON&) = delete;
    TDeDadosParaJSON& operator=(const TDeDadosParaJSON&) = delete;

    const QString& NomeColunaDataSet() const { return nomeColunaDataSet_; }
    void setNomeColunaDataSet(const QString& value) { nomeColunaDataSet_ = value; }
    const QString& NomeColunaAPI() const { return nomeColunaAPI_; }
    void setNomeColunaAPI(const QString& value) { nomeColunaAPI_ = value; }
    TJSONTipoCampo TipoDoCampoJSON() const { return tipoDoCampoJSON_; }
    void setTipoDoCampoJSON(TJSONTipoCampo value) { tipoDoCampoJSON_ = value; }

    // Entries alive in the process; lets tests check that unloading frees them all.
    static int liveInstances();

private:
    QString nomeColunaDataSet_;
    QString nomeColunaAPI_;
    TJSONTipoCampo tipoDoCampoJSON_;
};

} // namespace r10::traceability
