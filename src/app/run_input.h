// The input of one run, a named file or standard input, as it is carried
// through the run: what was learnt of it, what was decided, the open input
// and its first bytes, the page's texts, and the copy read whole where the
// plan wants one.
#pragma once

#include <cstdint>

#include "app/input_facts.h"
#include "app/input_plan.h"
#include "convert/file_data.h"
#include "convert/input_head.h"
#include "convert/page_writer.h"

struct RunInput {
    RunInput() = default;
    RunInput(const RunInput&) = delete;
    RunInput& operator=(const RunInput&) = delete;
    ~RunInput();

    InputFacts facts;
    InputPlan plan;
    PageInput page;
    // The first bytes, read from every input before a page begins: they
    // give the type where the name gives none, the image's size, and show
    // an empty stream.
    InputHead head;
    PageNames names;
    std::int32_t width = 0;  // the Base64 text's line width
    // The input read whole, where it must be before its page (std::free
    // releases it), and its length.
    unsigned char* whole = nullptr;
    std::int64_t wholeCount = 0;
};
