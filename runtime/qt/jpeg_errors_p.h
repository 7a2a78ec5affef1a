// libjpeg's error manager for the reader and the writer: an error ends the work through a jump
// back to the caller's setjmp with its text kept; of the warnings only the first is kept, as
// libjpeg itself shows only the first, and nothing is printed.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace scintara::rt {

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char error[JMSG_LENGTH_MAX];
    char firstWarning[JMSG_LENGTH_MAX];

    // Makes this the error manager of `info`; call before jpeg_create_compress/decompress.
    template <class Info>
    void Attach(Info& info) {
        info.err = jpeg_std_error(&base);
        base.error_exit = OnError;
        base.emit_message = OnMessage;
    }

    [[noreturn]] static void OnError(j_common_ptr info) {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        (*info->err->format_message)(info, errors->error);
        std::longjmp(errors->jump, 1);
    }

    static void OnMessage(j_common_ptr info, int level) {
        if (level >= 0 || info->err->num_warnings++ > 0) return;
        (*info->err->format_message)(info, reinterpret_cast<JpegErrors*>(info->err)->firstWarning);
    }
};

}  // namespace scintara::rt
