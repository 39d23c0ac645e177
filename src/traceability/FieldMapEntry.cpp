#include "traceability/FieldMapEntry.h"

#include <atomic>
#include <utility>

namespace r10::traceability {
namespace {
std::atomic<int> liveCount{0};
}

TDeDadosParaJSON::TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : nomeColunaDataSet_(std::move(ANomeColunaDataSet)), nomeColunaAPI_(std::move(ANomeColunaAPI)),
      tipoDoCampoJSON_(ATipoDoCampoJSon) {
    ++liveCount;
}

TDeDadosParaJSON::~TDeDadosParaJSON() {
    --liveCount;
}

int TDeDadosParaJSON::liveInstances() {
    return liveCount.load();
}

} // namespace r10::traceability
