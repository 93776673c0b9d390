// Decoding variable requests field by field, refusing any field the value does not hold.
#include "debugger/variable_request.h"

#include "debugger/debugger_wire.h"

namespace {

// Reads fields front to back; once a field is missing every later read fails too.
class FieldReader {
  public:
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

    // Reads four bytes at the current offset through int32_at; take moves the offset only when the
    // value is there and no earlier read has failed, otherwise it returns 0 and marks the reader
    // failed.
    int32_t int32() {
        const std::optional<int32_t> value = int32_at(bytes_, offset_);
        return take(value, 4);
    }
    uint8_t byte() {
        if (!ok_ || offset_ >= bytes_.size()) return fail<uint8_t>();
        return static_cast<uint8_t>(bytes_[offset_++]);
    }
    std::string bytes(int64_t count) {
        // The count is checked against the bytes still unread, so a negative count or one running
        // past the end fails: with 10 bytes and the offset at 6, a count of 5 fails because only 4
        // remain.
        if (!ok_ || count < 0 || static_cast<uint64_t>(count) > bytes_.size() - offset_)
            return fail<std::string>();
        std::string taken(bytes_.substr(offset_, static_cast<std::size_t>(count)));
        offset_ += static_cast<std::size_t>(count);
        return taken;
    }
    std::string counted_text() {
        const std::optional<int16_t> length = int16_at(bytes_, offset_);
        // A missing length makes take return 0 with the reader already failed, so the bytes call
        // below fails as well; a negative int16 length fails there too.
        const int16_t count = take(length, 2);
        return bytes(count);
    }
    bool ok() const { return ok_; }
    std::size_t offset() const { return offset_; }

  private:
    template <typename Number>
    Number take(std::optional<Number> value, std::size_t size) {
        if (!ok_ || !value) return fail<Number>();
        offset_ += size;
        return *value;
    }
    template <typename Result>
    Result fail() {
        ok_ = false;
        return {};
    }

    std::string_view bytes_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

} // namespace

int32_t VariableRequest::index(int32_t dimension) const {
    return int32_at(indexes, static_cast<std::size_t>(dimension - 1) * 4).value_or(0);
}

std::optional<VariableRequest> decode_variable_request(std::string_view value, RequestForm form) {
    FieldReader reader(value);
    VariableRequest request;
    request.tag = reader.int32();
    request.is_array = reader.byte();
    request.declared_at_line = reader.int32();
    request.table_index = reader.int32();
    // The index_bytes field is read first, as the argument, and then gives how many index bytes
    // follow.
    request.indexes = reader.bytes(reader.int32());
    request.element_size = reader.int32();
    // Get requests have no compound field, so it stays 0 for them.
    if (form == RequestForm::set_or_watch) request.compound = reader.int32();
    request.member_code = reader.int32();
    request.member_offset = reader.int32();
    // The offset just past member_offset: 33 + index_bytes in the set form, 29 + index_bytes in
    // the get form.
    request.key_bytes = reader.offset();
    request.storage = reader.int32();
    request.reply_tag = reader.int32();
    request.scope = reader.counted_text();
    request.type_name = reader.counted_text();
    if (form == RequestForm::set_or_watch) request.tail = reader.counted_text();
    // A single failed field anywhere discards the whole request; bytes left after the last field
    // are not checked and are ignored.
    if (!reader.ok()) return std::nullopt;
    return request;
}
