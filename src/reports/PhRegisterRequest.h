#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace r10::reports {

// What the user asked for: the values the request window (or the command line) hands to the
// report. The three lists are the memo lines as typed; blank lines are skipped, the others are
// used untrimmed (lot and chamber lines must convert to 32-bit integers).
struct PhRegisterRequest {
    double productionLine = 0; // ID_LINHA_PRODUCAO of the chosen line
    double lineCompany = 0;    // CODIGO_EMPRESA of the chosen line
    QDate slaughterDate;       // slaughter date
    int situation = 2;         // 0 "Conforme", 1 "Não Conforme", 2 "Todas"
    QStringList destinations;  // destination codes (key 3)
    QStringList lots;          // lot sequence numbers (key 4)
    QStringList chambers;      // chamber codes (key 2)
    // Caption printed under the middle signature line.
    QString signature = QStringLiteral("Supervisor de Qualidade");
    bool signaturesOnLastPageOnly = false; // signature lines on the last page only
    bool printCollectionDates = true;      // collection dates in each chamber header
};

} // namespace r10::reports
