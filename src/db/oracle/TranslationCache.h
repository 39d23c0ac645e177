#pragma once

// Translations of a session's statements kept by text, for a driver whose engine speaks
// another dialect. The lookup dialogs assemble a new statement for every search; the cache
// keeps the recent ones and starts over when it is full. A translation that holds a secret
// (cacheable false: SET ROLE's password) is never kept.

#include "db/DbError.h"
#include "db/oracle/TranslationError.h"

#include <QString>

#include <cstddef>
#include <string>
#include <unordered_map>

namespace r10::db::oracle {

template <typename Translated> class TranslationCache {
public:
    static constexpr std::size_t kLimit = 512;

    // The translation of `sql`, from the cache or from `translate(text)`; a TranslationError
    // becomes the DbError the module shows.
    template <typename Translate> Translated get(const QString& sql, Translate translate) {
        std::string text = sql.toStdString();
        if (const auto cached = cache_.find(text); cached != cache_.end())
            return cached->second;
        Translated translated;
        try {
            translated = translate(text);
        } catch (const TranslationError& e) {
            throw DbError(QString::fromUtf8(e.what()), e.code());
        }
        if (translated.cacheable) {
            if (cache_.size() >= kLimit)
                cache_.clear();
            cache_.emplace(std::move(text), translated);
        }
        return translated;
    }

private:
    std::unordered_map<std::string, Translated> cache_;
};

} // namespace r10::db::oracle
