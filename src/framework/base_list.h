// A list of models kept in step with the list of raw records they came from: changes to the models
// are mirrored into the raw records when a model-to-record converter is set.
//
//   auto raw = std::make_shared<platform::JsonValue>(platform::ParseJson(R"([{"id":"a"}, 5, {"id":"b"}])"));
//   BaseList<BaseModel> list(raw, MakeModel);   // two models; the 5 is no record
//   list.Add(other);                            // the model, and its document appended to *raw
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/text_form.h"
#include "platform/errors.h"
#include "platform/json_dict.h"

namespace Kestrel::Core {

// Which elements of a raw array are records. By default every element is; in a JSON array only
// the objects are.
template <class TRecordArray, class TRecord>
struct RawRecordKind {
    static std::vector<const TRecord*> Records(const TRecordArray& array) {
        std::vector<const TRecord*> out;
        for (const auto& e : array) out.push_back(&e);
        return out;
    }
};

template <>
struct RawRecordKind<platform::JsonValue, platform::JsonDict> {
    static std::vector<const platform::JsonDict*> Records(const platform::JsonValue& array) {
        std::vector<const platform::JsonDict*> out;
        if (!array.is_array()) return out;
        for (const auto& e : array)
            if (e.is_object()) out.push_back(&e);
        return out;
    }
};

template <class TRecordArray, class TRecord, class TModel>
class IBaseList {
  public:
    using RawArray = std::shared_ptr<TRecordArray>;  // the caller's raw records, by reference
    using RecordToModel = std::function<TModel(const TRecord&)>;
    using ModelToRecord = std::function<TRecord(const TModel&)>;

    IBaseList(RawArray array, RecordToModel recordToModel, ModelToRecord modelToRecord)
        : _RawRecords(std::move(array)),
          _Conveter_RecordToModel(std::move(recordToModel)),
          _Conveter_ModelToRecord(std::move(modelToRecord)) {
        ReLoadModels();
    }
    // The model's own GetRaw gives its record.
    IBaseList(RawArray array, RecordToModel recordToModel)
        : IBaseList(std::move(array), std::move(recordToModel), ModelToRecord(&RecordOfModel)) {}
    virtual ~IBaseList() = default;

    // models from the raw records; an absent array or converter gives none (an empty model list here)
    void ReLoadModels() {
        _Records =
            GetModelListFromArray(_RawRecords.get(), _Conveter_RecordToModel).value_or(std::vector<TModel>{});
    }
    static std::optional<std::vector<TModel>> GetModelListFromArray(const TRecordArray* array,
                                                                    const RecordToModel& converter) {
        if (!array || !converter) return std::nullopt;
        std::vector<TModel> out;
        for (const TRecord* record : RawRecordKind<TRecordArray, TRecord>::Records(*array))
            out.push_back(converter(*record));
        return out;
    }

    // the model list
    virtual const TModel& Get(int32_t index) const { return _Records.at(Index(index)); }
    virtual void Set(int32_t index, TModel model) {
        _Records.at(Index(index)) = std::move(model);
    }  // raw unchanged
    const TModel& operator[](int32_t index) const { return Get(index); }
    virtual int32_t IndexOf(const TModel& model) const {
        const auto it = std::find(_Records.begin(), _Records.end(), model);
        return it == _Records.end() ? -1 : static_cast<int32_t>(it - _Records.begin());
    }
    virtual void Insert(int32_t index, TModel model) {
        if (index < 0 || static_cast<size_t>(index) > _Records.size()) throw std::out_of_range("index");
        _Records.insert(_Records.begin() + index, model);
        if (_Conveter_ModelToRecord) _Insert(index, _Conveter_ModelToRecord(model));
    }
    virtual void RemoveAt(int32_t index) {
        _Records.erase(_Records.begin() + static_cast<std::ptrdiff_t>(Index(index)));
        if (_Conveter_ModelToRecord) _RemoveAt(index);
    }
    virtual int32_t Count() const { return static_cast<int32_t>(_Records.size()); }
    virtual bool IsReadOnly() const { return false; }
    virtual void Add(TModel model) {
        _Records.push_back(model);
        if (_Conveter_ModelToRecord) _Add(_Conveter_ModelToRecord(model));
    }
    virtual void Clear() {
        _Records.clear();
        _Clear();  // also without a model-to-record converter
    }
    virtual bool Contains(const TModel& model) const { return IndexOf(model) >= 0; }
    virtual void CopyTo(std::vector<TModel>* array, int32_t index) const {
        if (!array) throw std::invalid_argument("array");
        if (index < 0) throw std::invalid_argument("index");
        if (static_cast<size_t>(index) + _Records.size() > array->size())
            throw std::invalid_argument("Index is greater than or equal to array length");
        std::copy(_Records.begin(), _Records.end(), array->begin() + index);
    }
    virtual bool Remove(const TModel& model) {
        if (_Conveter_ModelToRecord) _Remove(_Conveter_ModelToRecord(model));
        const auto it = std::find(_Records.begin(), _Records.end(), model);
        if (it == _Records.end()) return false;
        _Records.erase(it);
        return true;
    }

    // enumeration: copies, so the list may change while they are walked
    virtual std::vector<TModel> GetEnumerator() const { return _Records; }
    std::vector<TRecord> GetRawEnumerator() const {
        std::vector<TRecord> out;
        if (!_RawRecords) return out;
        for (const TRecord* record : RawRecordKind<TRecordArray, TRecord>::Records(*_RawRecords))
            out.push_back(*record);
        return out;
    }

    virtual RawArray GetRaw() const { return _RawRecords; }

    template <class F>
    auto ConvertAll(F converter) const {
        std::vector<std::decay_t<std::invoke_result_t<F, const TModel&>>> out;
        out.reserve(_Records.size());
        for (const auto& model : _Records) out.push_back(converter(model));
        return out;
    }

  protected:
    // the same change on the raw records
    virtual void _Insert(int32_t index, TRecord record) = 0;
    virtual void _RemoveAt(int32_t index) = 0;
    virtual void _Add(TRecord record) = 0;
    virtual void _Remove(const TRecord& record) = 0;  // the first equal element
    virtual void _Clear() = 0;

    RawArray _RawRecords;
    std::vector<TModel> _Records;
    RecordToModel _Conveter_RecordToModel;
    ModelToRecord _Conveter_ModelToRecord;  // none: changes stay in the model list

  private:
    size_t Index(int32_t index) const {
        if (index < 0 || static_cast<size_t>(index) >= _Records.size()) throw std::out_of_range("index");
        return static_cast<size_t>(index);
    }
    // A model's record through its GetRaw (a document handle is dereferenced; none gives an empty record).
    static TRecord RecordOfModel(const TModel& model) {
        if constexpr (PointerLike<TModel>) {
            if (!model) return TRecord{};
            return RecordOfRaw(model->GetRaw());
        } else {
            return RecordOfRaw(model.GetRaw());
        }
    }
    template <class R>
    static TRecord RecordOfRaw(const R& raw) {
        if constexpr (PointerLike<R>) {
            if (!raw) return TRecord{};
            return TRecord(*raw);
        } else {
            return TRecord(raw);
        }
    }
};

// A model list over a JSON array whose object elements are the records.
template <class T>
class BaseList : public IBaseList<platform::JsonValue, platform::JsonDict, std::shared_ptr<T>> {
    using Base = IBaseList<platform::JsonValue, platform::JsonDict, std::shared_ptr<T>>;

  public:
    using typename Base::RawArray;
    using typename Base::RecordToModel;

    BaseList(RawArray records, RecordToModel converter) : Base(std::move(records), std::move(converter)) {
        if (this->_RawRecords && !this->_RawRecords->is_array())
            throw platform::JsonCastError("The raw records are not a list");
    }

    static std::optional<std::vector<std::shared_ptr<T>>> GetListFromArray(const platform::JsonValue* array,
                                                                           const RecordToModel& converter) {
        return Base::GetModelListFromArray(array, converter);
    }

  protected:
    // Without raw records there is nothing to mirror.
    void _Insert(int32_t index, platform::JsonDict record) override {
        if (!this->_RawRecords) return;
        auto& raw = *this->_RawRecords;
        if (index < 0 || static_cast<size_t>(index) > raw.size()) throw std::out_of_range("index");
        raw.insert(raw.begin() + index, std::move(record));
    }
    void _RemoveAt(int32_t index) override {
        if (!this->_RawRecords) return;
        auto& raw = *this->_RawRecords;
        if (index < 0 || static_cast<size_t>(index) >= raw.size()) throw std::out_of_range("index");
        raw.erase(raw.begin() + index);
    }
    void _Add(platform::JsonDict record) override {
        if (this->_RawRecords) this->_RawRecords->push_back(std::move(record));
    }
    void _Remove(const platform::JsonDict& record) override {
        if (!this->_RawRecords) return;
        auto& raw = *this->_RawRecords;
        for (auto it = raw.begin(); it != raw.end(); ++it) {
            if (*it != record) continue;
            raw.erase(it);
            return;
        }
    }
    void _Clear() override {
        if (this->_RawRecords) this->_RawRecords->clear();
    }
};

}  // namespace Kestrel::Core
