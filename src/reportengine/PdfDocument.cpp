/*
 * Turns pages into PDF objects in three stages. takePage() or addPage() passes a page to the
 * queue, a worker builds and compresses its content, and writePage() puts the result into the file
 * in page order. finish() then writes what is known only after the last page: pending texts, font
 * subsets, the page tree and the bookmarks. The lists pages_ and sources_ run in parallel, as do
 * inserts_ and pendingTexts_, so the order of the calls decides what belongs together. finish()
 * must come last.
 */
#include "reportengine/PdfDocument.h"

#include "reportengine/PdfOutline.h"
#include "reportengine/Units.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <stdexcept>
#include <thread>
#include <unordered_map>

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

void appendReference(QByteArray& out, int object) {
    pdf::appendInteger(out, object);
    out.append(" 0 R");
}

} // namespace

PdfDocumentWriter::PdfDocumentWriter(QIODevice& out, int workers)
    : workerCount_(std::max(1, workers)), file_(out) {
    // Every page names these two objects, yet both are written in finish(), so their numbers are
    // set aside first.
    pageTree_ = file_.reserve();
    resourceDictionary_ = file_.reserve();
}

PdfDocumentWriter::~PdfDocumentWriter() = default;

void PdfDocumentWriter::start(const PageModel& model) {
    // Repeated for each page, because a running report can gain styles between pages; the rest is
    // set up once.
    resources_.addStyles(model);
    if (queue_)
        return;
    pageDictionary_ = "<</Type/Page/Parent ";
    appendReference(pageDictionary_, pageTree_);
    pageDictionary_.append("/MediaBox[0 0 ");
    pdf::appendNumber(pageDictionary_, pointsFromMm(model.paperSizeMm().width()), 4);
    pageDictionary_.append(' ');
    pdf::appendNumber(pageDictionary_, pointsFromMm(model.paperSizeMm().height()), 4);
    pageDictionary_.append("]/Resources ");
    appendReference(pageDictionary_, resourceDictionary_);
    // The dictionary stays open here: writePage() copies it, adds the references to the page's
    // content and closes it.
    pageDictionary_.append("/Contents ");
    for (int w = 0; w < workerCount_; ++w)
        writers_.push_back(std::make_unique<pdf::PageContentWriter>(model, resources_));
    // A few pages ahead per thread keep the workers busy while the file is written, and let a
    // run that hands its pages over go on when a worker is held up for a moment (a busy machine)
    // instead of waiting for it.
    queue_ = std::make_unique<OrderedWorkQueue<PageJob, PageStreams>>(
        workerCount_, std::max(16, 4 * workerCount_), [this](int worker, PageJob& job) {
            pdf::PageContentWriter& writer = *writers_[std::size_t(worker)];
            const QByteArray& content = writer.write(*job.page, job.pending);
            PageStreams streams;
            streams.cuts = writer.cuts();
            // There is one piece more than there are cuts: cuts at 40 and 90 in 120 bytes give the
            // pieces 0-40, 40-90 and 90-120. Each is compressed by itself because another stream
            // goes between them.
            qsizetype from = 0;
            for (const pdf::PageContentWriter::Cut& cut : streams.cuts) {
                streams.pieces.emplace_back(
                    QByteArrayView(content).sliced(from, cut.offset - from));
                from = cut.offset;
            }
            streams.pieces.emplace_back(QByteArrayView(content).sliced(from));
            return streams;
        });
}

void PdfDocumentWriter::takePage(PageModel& model, int index, std::vector<std::size_t> pending) {
    start(model);
    PageJob job;
    // The page moves to the heap so that job.page stays valid while the job itself is moved
    // through the queue.
    job.owned = std::make_unique<Page>(std::move(model.page(index)));
    model.page(index) = Page();
    job.page = job.owned.get();
    job.pending = std::move(pending);
    sources_.push_back(index);
    submit(std::move(job));
}

void PdfDocumentWriter::addPage(const PageModel& model, int index) {
    start(model);
    PageJob job;
    job.page = &model.page(index);
    sources_.push_back(index);
    submit(std::move(job));
}

void PdfDocumentWriter::submit(PageJob job) {
    queue_->submit(std::move(job),
                   [this](PageStreams&& streams) { writePage(std::move(streams)); });
}

void PdfDocumentWriter::writePage(PageStreams&& streams) {
    const int page = file_.reserve();
    std::vector<int> pieces;
    QByteArray dictionary(pageDictionary_);
    if (streams.cuts.empty()) {
        pieces.push_back(file_.reserve());
        appendReference(dictionary, pieces.back());
    } else {
        // The pieces of the page's own content with the pending texts between them.
        dictionary.append('[');
        for (std::size_t p = 0; p < streams.pieces.size(); ++p) {
            if (p > 0) {
                // The number is taken now so that /Contents can name the stream; finish() writes
                // it once the text is known. With one cut the array reads piece, insert, piece.
                inserts_.push_back({file_.reserve(), streams.cuts[p - 1]});
                appendReference(dictionary, inserts_.back().object);
                dictionary.append(' ');
            }
            pieces.push_back(file_.reserve());
            appendReference(dictionary, pieces.back());
            dictionary.append(' ');
        }
        dictionary.append(']');
    }
    dictionary.append(">>");
    file_.writeObject(page, dictionary);
    for (std::size_t p = 0; p < pieces.size(); ++p)
        file_.writeStream(pieces[p], "/Filter/FlateDecode", streams.pieces[p].bytes());
    pages_.push_back(page);
}

void PdfDocumentWriter::takePendingTexts(std::vector<Page> texts) {
    for (Page& text : texts)
        pendingTexts_.push_back(std::move(text));
}

std::chrono::nanoseconds PdfDocumentWriter::workerTime() const {
    return queue_ ? queue_->busyTime() : std::chrono::nanoseconds(0);
}

void PdfDocumentWriter::finish(const PageModel& model, const QString& title) {
    start(model);
    // The remaining pages must be written first: they still add to pages_, inserts_ and the glyph
    // usage read below.
    queue_->finish([this](PageStreams&& streams) { writePage(std::move(streams)); });
    // The blank page has no entry in sources_, so no bookmark can point to it.
    if (pages_.empty()) {
        PageStreams blank;
        blank.pieces.emplace_back("q Q\n");
        writePage(std::move(blank));
    }
    // Insert i takes text i, so a difference in number would put texts in the wrong places or
    // leave reserved objects unwritten.
    if (inserts_.size() != pendingTexts_.size())
        throw std::logic_error("PDF: pending page texts do not match the pages handed over");
    pdf::PageContentWriter insertWriter(model, resources_);
    for (std::size_t i = 0; i < inserts_.size(); ++i)
        file_.writeStream(
            inserts_[i].object, "/Filter/FlateDecode",
            pdf::Deflated(insertWriter.writeInsert(pendingTexts_[i], inserts_[i].cut)).bytes());

    // A font subset holds the glyphs of all writers together. The insert writer counts too: a
    // digit that occurs only in a page count would otherwise be missing from the font.
    std::vector<pdf::GlyphUsage> usage(std::size_t(resources_.faceCount()));
    const auto addUsage = [&](const pdf::PageContentWriter& writer) {
        for (std::size_t f = 0; f < writer.usage().size(); ++f)
            usage[f].merge(writer.usage()[f]);
    };
    addUsage(insertWriter);
    for (const auto& writer : writers_)
        addUsage(*writer);
    resources_.write(file_, resourceDictionary_, usage);

    const int pageCount = static_cast<int>(pages_.size());
    QByteArray tree("<</Type/Pages/Count ");
    pdf::appendInteger(tree, pageCount);
    tree.append("/Kids[");
    for (int page : pages_) {
        appendReference(tree, page);
        tree.append(' ');
    }
    tree.append("]>>");
    file_.writeObject(pageTree_, tree);
    // Object numbers start at 1, so 0 can mean that there is no outline.
    const int outline = writeBookmarks(model);
    const int catalog = file_.reserve();
    QByteArray root("<</Type/Catalog/Pages ");
    appendReference(root, pageTree_);
    if (outline > 0) {
        // A reader opens the document with its bookmarks shown.
        root.append("/Outlines ");
        appendReference(root, outline);
        root.append("/PageMode/UseOutlines");
    }
    root.append(">>");
    file_.writeObject(catalog, root);
    const int info = file_.reserve();
    const QByteArray information =
        informationDictionary(model, title, QDateTime::currentDateTimeUtc());
    file_.writeObject(info, information);
    // The MD5 serves as the file's identifier; it changes with the title, the creation time and
    // the page count.
    file_.finish(catalog, info,
                 QCryptographicHash::hash(information + QByteArray::number(pageCount),
                                          QCryptographicHash::Md5));
}

int PdfDocumentWriter::writeBookmarks(const PageModel& model) {
    if (model.outline().empty())
        return 0;
    // Where each page of the model went in the file (a printed range may leave pages out).
    std::unordered_map<int, int> objectOfPage;
    // emplace() keeps the first entry, so when a page is written twice, as with the list 4, 4, its
    // bookmarks lead to the first copy.
    for (std::size_t i = 0; i < sources_.size() && i < pages_.size(); ++i)
        objectOfPage.emplace(sources_[i], pages_[i]);
    // PDF measures y upwards from the bottom edge, the model downwards from the top. On paper 210
    // mm high (595.28 pt) an entry at 20 mm (56.69 pt) lands at 538.58 pt.
    const double paperHeight = pointsFromMm(model.paperSizeMm().height());
    std::vector<pdf::Bookmark> bookmarks;
    for (const OutlineEntry& entry : model.outline()) {
        const auto page = objectOfPage.find(entry.page);
        if (page != objectOfPage.end())
            bookmarks.push_back(
                {entry.title, page->second, paperHeight - pointsFromMm(entry.topMm), entry.level});
    }
    return pdf::writeOutline(file_, bookmarks);
}

void writePdfDocument(const PageModel& model, const std::vector<int>& pages, const QString& title,
                      QIODevice& out) {
    // hardware_concurrency() may return 0 when the number is unknown; one worker is used then.
    PdfDocumentWriter writer(out, std::max(1, int(std::thread::hardware_concurrency())));
    for (int index : pages)
        writer.addPage(model, index);
    writer.finish(model, title);
}

} // namespace r10::reportengine
