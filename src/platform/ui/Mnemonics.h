#pragma once

#include <QString>

// A caption as a screen reader should say it: without the "&" that marks its Alt letter.
inline QString WithoutMnemonic(QString caption) {
    return caption.remove(u'&');
}
