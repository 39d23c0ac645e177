// What the error display shows for a failed event handler, and the capture that lets the code
// which caused an event raise its handler's failure as its own.

#include "framework/ErrorDisplay.h"

#include "FrameworkTestSupport.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace r10::framework {
namespace {

// Wraps an error without throwing it, so that the table below can hold it as a plain value.
std::exception_ptr Raised(const char* message) {
    return std::make_exception_ptr(std::runtime_error(message));
}

// The period is added after a letter or a digit, but not after a period, an exclamation mark or a
// space, nor to an empty text. A silent abort gives no text, and something thrown that is no
// exception object, such as 42, gets a general message.
TEST(ErrorDisplayTest, ErrorBoxTextEndsSentencesWithAPeriod) {
    struct Case {
        std::exception_ptr error;
        const char* shown;
    };
    const Case cases[] = {
        {Raised("Falha na conexão"), "Falha na conexão."},
        {Raised("Valor 10"), "Valor 10."},
        {Raised("Fim."), "Fim."},
        {Raised("Nenhum registro!"), "Nenhum registro!"},
        {Raised("Espaço no fim "), "Espaço no fim "},
        {Raised(""), ""},
        {std::make_exception_ptr(SilentAbort()), ""},
        {std::make_exception_ptr(42), "Erro desconhecido."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(c.error), QString::fromUtf8(c.shown));
}

// The result tells only whether the handler finished: a silent abort returns false like any
// failure, but shows nothing.
TEST(ErrorDisplayTest, RunEventHandlerShowsFailuresButNotSilentAborts) {
    test::ErrorBoxRecorder errors;
    EXPECT_TRUE(RunEventHandler(nullptr, [] {}));
    EXPECT_FALSE(RunEventHandler(nullptr, [] { Abort(); }));
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_FALSE(RunEventHandler(nullptr, [] { throw std::runtime_error("Sem conexão"); }));
    EXPECT_EQ(errors.messages, QStringList{"Sem conexão."});
}

// While a capture exists, failures are held back. The second one is neither shown nor raised; only
// "primeira" comes out.
TEST(ErrorDisplayTest, CaptureKeepsTheFirstFailureOfItsOwnLoopLevel) {
    test::ErrorBoxRecorder errors;
    HandlerFailureCapture capture;
    RunEventHandler(nullptr, [] { throw std::runtime_error("primeira"); });
    RunEventHandler(nullptr, [] { throw std::runtime_error("segunda"); });

    // A handler run by a nested event loop (a modal box, say) is shown, not captured.
    QEventLoop nested;
    // The timer fires once the nested loop runs. RunEventHandler keeps the exception from
    // escaping, so quit is reached and the loop ends.
    QTimer::singleShot(0, &nested, [&] {
        RunEventHandler(nullptr, [] { throw std::runtime_error("no laço interno"); });
        nested.quit();
    });
    nested.exec();
    EXPECT_EQ(errors.messages, QStringList{"no laço interno."});

    try {
        capture.RethrowIfFailed();
        ADD_FAILURE() << "the captured failure was not raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "primeira");
    }
    // Raising the failure hands it over, so a second call has nothing left to throw.
    EXPECT_NO_THROW(capture.RethrowIfFailed());
}

TEST(ErrorDisplayTest, AFailureNobodyRaisedIsShownWhenTheCaptureEnds) {
    // Declared outside the block, so it still records when the capture ends and shows what it
    // held.
    test::ErrorBoxRecorder errors;
    {
        HandlerFailureCapture capture;
        RunEventHandler(nullptr, [] { throw std::runtime_error("esquecida"); });
        EXPECT_TRUE(errors.messages.isEmpty());
    }
    EXPECT_EQ(errors.messages, QStringList{"esquecida."});
}

} // namespace
} // namespace r10::framework
