#include "reportengine/PdfDocument.h"

#include "reportengine/OrderedWorkers.h"
#include "reportengine/PdfFileWriter.h"
#include "reportengine/PdfPageContent.h"
#include "reportengine/PdfResources.h"
#include "reportengine/PdfSyntax.h"
#include "reportengine/Units.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <memory>
#include <thread>

namespace r10::reportengine {

namespace {

QByteArray informationDictionary(const PageModel& model, const QString& title,
                                 const QDateTime& now) {
    QByteArray info("<</Title" + pdf::textString(title));
    if (!model.subject().isEmpty())
        info.append("/Subject" + pdf::textString(model.subject()));
    if (!model.creator().isEmpty())
        info.append("/Creator" + pdf::textString(model.creator()));
    info.append("/CreationDate(" + pdf::date(now) + ")>>");
    return info;
}

} // namespace

void writePdfDocument(const PageModel& model, const std::vector<int>& pages, const QString& title,
                      QIODevice& out) {
    pdf::DocumentResources resources(model);
    pdf::FileWriter file(out);
    const int catalog = file.reserve();
    const int pageTree = file.reserve();
    const int info = file.reserve();
    const int resourceDictionary = file.reserve();
    const int pageCount = std::max<int>(1, static_cast<int>(pages.size()));
    const int firstPage = file.reserve(2 * pageCount); // each page, then its content

    QByteArray pageDictionary("/Type/Page/Parent ");
    pdf::appendInteger(pageDictionary, pageTree);
    pageDictionary.append(" 0 R/MediaBox[0 0 ");
    pdf::appendNumber(pageDictionary, pointsFromMm(model.paperSizeMm().width()), 4);
    pageDictionary.append(' ');
    pdf::appendNumber(pageDictionary, pointsFromMm(model.paperSizeMm().height()), 4);
    pageDictionary.append("]/Resources ");
    pdf::appendInteger(pageDictionary, resourceDictionary);
    pageDictionary.append(" 0 R/Contents ");
    auto writePage = [&](int index, QByteArrayView content) {
        const int number = firstPage + 2 * index;
        QByteArray page("<<" + pageDictionary);
        pdf::appendInteger(page, number + 1);
        page.append(" 0 R>>");
        file.writeObject(number, page);
        file.writeStream(number + 1, "/Filter/FlateDecode", content);
    };

    const int workers =
        std::max(1, std::min<int>(int(std::thread::hardware_concurrency()), pageCount));
    std::vector<std::unique_ptr<pdf::PageContentWriter>> writers;
    for (int w = 0; w < workers; ++w)
        writers.push_back(std::make_unique<pdf::PageContentWriter>(model, resources));
    if (pages.empty()) {
        writePage(0, pdf::Deflated("q Q\n").bytes());
    } else {
        // A few pages ahead per thread keep every core busy while the file is written.
        produceInOrder<pdf::Deflated>(
            static_cast<int>(pages.size()), workers, 4 * workers,
            [&](int worker, int index) {
                return pdf::Deflated(
                    writers[std::size_t(worker)]->write(pages[std::size_t(index)]));
            },
            [&](int index, pdf::Deflated&& content) { writePage(index, content.bytes()); });
    }

    std::vector<pdf::GlyphUsage> usage;
    for (int f = 0; f < resources.faceCount(); ++f)
        usage.emplace_back(resources.face(f).glyphCount());
    for (const auto& writer : writers)
        for (int f = 0; f < resources.faceCount(); ++f)
            usage[std::size_t(f)].merge(writer->usage()[std::size_t(f)]);
    resources.write(file, resourceDictionary, usage);

    QByteArray tree("<</Type/Pages/Count ");
    pdf::appendInteger(tree, pageCount);
    tree.append("/Kids[");
    for (int i = 0; i < pageCount; ++i) {
        pdf::appendInteger(tree, firstPage + 2 * i);
        tree.append(" 0 R ");
    }
    tree.append("]>>");
    file.writeObject(pageTree, tree);
    QByteArray root("<</Type/Catalog/Pages ");
    pdf::appendInteger(root, pageTree);
    root.append(" 0 R>>");
    file.writeObject(catalog, root);
    const QByteArray information =
        informationDictionary(model, title, QDateTime::currentDateTimeUtc());
    file.writeObject(info, information);
    file.finish(catalog, info,
                QCryptographicHash::hash(information + QByteArray::number(pageCount),
                                         QCryptographicHash::Md5));
}

} // namespace r10::reportengine
