#pragma once

#include <QIcon>

// The sampler's 16 x 16 pictures, drawn by code.
namespace SamplerIcons {

QIcon item();   // an item of the set: a page with lines of text
QIcon add();    // the page with a green plus
QIcon edit();   // the page with a pencil
QIcon remove(); // the page with a red cross

} // namespace SamplerIcons
