// A command that used up the memory still ends: ending it, and so keeping it as an undo step, asks for none.
// Once the history grew as each command ended, and the bad_alloc of that growth left the host's menu call
// and ended vhost with the document. This program counts the allocations of the whole binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "DocumentModel.h"

namespace {
bool sRefuse = false;  // while set, every allocation fails
}  // namespace

void* operator new(std::size_t size) {
    if (sRefuse) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;
using hostdoc::Document;
using hostdoc::NewDocument;

TEST(CommandMemory, EndingACommandAsksForNoMemory) {
    Document* d = NewDocument();
    const ArtId layer = d->LayerAt(d->CurrentLayer())->group;
    for (int step = 0; step < 60; ++step) {  // past the steps a document keeps
        SCOPED_TRACE(step);
        d->BeginCommand("draw");
        ArtId path = 0;
        ASSERT_EQ(kNoErr, d->NewArt(kPathArt, kPlaceInsideOnTop, layer, &path));
        const size_t before = d->UndoDepth();
        sRefuse = true;
        bool threw = false;
        try {
            d->EndCommand();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        sRefuse = false;
        ASSERT_FALSE(threw);
        EXPECT_EQ(std::min<size_t>(before + 1, 50), d->UndoDepth());
    }
    // The steps kept undo in order: the last undo leaves the ten paths the history could not keep.
    while (d->UndoDepth() > 0) ASSERT_EQ(kNoErr, d->UndoLastCommand());
    EXPECT_EQ(10u, d->LayerArt(d->CurrentLayer()).size());
    CloseAllDocuments();
}
