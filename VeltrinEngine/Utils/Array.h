#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

// Where an array's blocks come from: the C library's heap, for any array on any thread.
struct CLibraryBlocks
{
	static void* Allocate(size_t bytes) { return std::malloc(bytes); }
	static void Free(void* block, size_t) { std::free(block); }
};

// The engine's growable array: a malloc'ed block of elements, of which the first size are constructed.
// It grows to 2 * size + 2 elements when full, and a copy holds exactly as many elements as it has.
// Blocks says where the blocks come from (Allocate(bytes), and Free(block, bytes) with the bytes it was
// asked for): the C library's heap unless the owner names another.
template<typename T, typename Blocks = CLibraryBlocks>
class Array
{
public:
	using value_type = T;
	using iterator = T*;
	using const_iterator = const T*;

	Array() = default;

	Array(std::initializer_list<T> items)
	{
		Assign(items);
	}

	Array(const Array& other)
	{
		CopyFrom(other);
	}

	Array(Array&& other) noexcept : Data(other.Data), Count(other.Count), Capacity(other.Capacity)
	{
		other.Data = nullptr;
		other.Count = 0;
		other.Capacity = 0;
	}

	~Array()
	{
		Release();
	}

	Array& operator=(const Array& other)
	{
		if (this != &other)
		{
			Array copy(other);
			Swap(copy);
		}
		return *this;
	}

	Array& operator=(Array&& other) noexcept
	{
		if (this != &other)
		{
			Release();
			Swap(other);
		}
		return *this;
	}

	// Replaces the elements with copies of the list's, in a block of exactly its size (no block for an empty
	// list). A copy that fails releases the copies made so far and the block; the array stays as it was.
	void Assign(std::initializer_list<T> items)
	{
		Array result;
		if (items.size() != 0)
		{
			result.Data = Allocate(items.size());
			result.Capacity = items.size();
			for (const T& item : items)
			{
				new (result.Data + result.Count) T(item);
				result.Count++;
			}
		}
		Swap(result);
	}

	// Replaces the elements with copies of count plain values, in a block of exactly that size: one copy and
	// no fill before it (a texture's mip or a sound's data taken from a file).
	void AssignValues(const T* values, uint64_t count)
		requires std::is_trivially_copyable_v<T>
	{
		Array result;
		if (count != 0)
		{
			result.Data = Allocate(count);
			result.Capacity = count;
			result.Count = count;
			std::memcpy(static_cast<void*>(result.Data), static_cast<const void*>(values), count * sizeof(T));
		}
		Swap(result);
	}

	void Swap(Array& other) noexcept
	{
		std::swap(Data, other.Data);
		std::swap(Count, other.Count);
		std::swap(Capacity, other.Capacity);
	}

	// Appends one element. When full, the block first grows to 2 * size + 2 elements.
	// The new element is built before the old ones move, so appending one of the array's own elements is safe.
	void push_back(const T& value) { emplace_back(value); }
	void push_back(T&& value) { emplace_back(std::move(value)); }
	void Add(const T& value) { emplace_back(value); }
	void Add(T&& value) { emplace_back(std::move(value)); }

	template<typename... Args>
	T& emplace_back(Args&&... args)
	{
		if (Count == Capacity)
		{
			uint64_t newCapacity = Count * 2 + 2;
			T* block = Allocate(newCapacity);
			try
			{
				new (block + Count) T(std::forward<Args>(args)...);
			}
			catch (...)
			{
				Blocks::Free(block, newCapacity * sizeof(T));
				throw;
			}
			MoveInto(block);
			Capacity = newCapacity;
		}
		else
		{
			new (Data + Count) T(std::forward<Args>(args)...);
		}
		return Data[Count++];
	}

	// Ensures room for at least n elements; never shrinks.
	void reserve(uint64_t n)
	{
		if (Capacity >= n)
			return;
		T* block = Allocate(n);
		MoveInto(block);
		Capacity = n;
	}

	// Appends n plain elements without setting them and returns the first: for a writer that fills them in
	// place and gives back what it did not use with resize.
	T* AppendUnset(uint64_t n)
		requires std::is_trivially_copyable_v<T>
	{
		if (Capacity - Count < n)
			reserve(Count + n);
		T* first = Data + Count;
		Count += n;
		return first;
	}

	// Grows or shrinks the number of elements; new elements are value-initialised.
	void resize(uint64_t n)
	{
		if (n > Capacity)
			reserve(n);
		if constexpr (std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>)
		{
			// Value-initialised plain elements are zero bytes: one fill instead of a loop (a large byte
			// array about to be read into, such as a texture's mip or a sound's data).
			if (Count < n)
				std::memset(static_cast<void*>(Data + Count), 0, (n - Count) * sizeof(T));
			Count = n;
			return;
		}
		while (Count > n)
			pop_back();
		while (Count < n)
		{
			new (Data + Count) T();
			Count++;
		}
	}

	void pop_back()
	{
		Count--;
		Data[Count].~T();
	}

	// Removes the element at index, keeping the order of the others.
	void RemoveAt(uint64_t index)
	{
		for (uint64_t i = index; i + 1 < Count; i++)
			Data[i] = std::move(Data[i + 1]);
		pop_back();
	}

	iterator erase(const_iterator position)
	{
		uint64_t index = position - Data;
		RemoveAt(index);
		return Data + index;
	}

	// Inserts one element before index, keeping the order of the others.
	void Insert(uint64_t index, T value)
	{
		emplace_back(std::move(value));
		for (uint64_t i = Count - 1; i > index; i--)
			std::swap(Data[i], Data[i - 1]);
	}

	// Destroys all elements (last to first); the block is kept.
	void clear()
	{
		if constexpr (std::is_trivially_destructible_v<T>)
			Count = 0;
		else
			while (Count > 0)
				pop_back();
	}

	T& operator[](uint64_t index) { return Data[index]; }
	const T& operator[](uint64_t index) const { return Data[index]; }

	T& front() { return Data[0]; }
	const T& front() const { return Data[0]; }
	T& back() { return Data[Count - 1]; }
	const T& back() const { return Data[Count - 1]; }

	T* data() { return Data; }
	const T* data() const { return Data; }
	uint64_t size() const { return Count; }
	uint64_t capacity() const { return Capacity; }
	bool empty() const { return Count == 0; }

	iterator begin() { return Data; }
	iterator end() { return Data + Count; }
	const_iterator begin() const { return Data; }
	const_iterator end() const { return Data + Count; }

	bool operator==(const Array& other) const
	{
		if (Count != other.Count)
			return false;
		for (uint64_t i = 0; i < Count; i++)
		{
			if (!(Data[i] == other.Data[i]))
				return false;
		}
		return true;
	}

private:
	static T* Allocate(uint64_t n)
	{
		if (n > SIZE_MAX / sizeof(T))
			throw std::bad_alloc();
		T* block = static_cast<T*>(Blocks::Allocate(n * sizeof(T)));
		if (!block)
			throw std::bad_alloc();
		return block;
	}

	// Moves the elements into block in index order, destroys the old ones last to first and frees the old
	// block (of Capacity elements, which the caller then sets to the new block's).
	void MoveInto(T* block)
	{
		for (uint64_t i = 0; i < Count; i++)
			new (block + i) T(std::move(Data[i]));
		for (uint64_t i = Count; i > 0; i--)
			Data[i - 1].~T();
		if (Data)
			Blocks::Free(Data, Capacity * sizeof(T));
		Data = block;
	}

	void CopyFrom(const Array& other)
	{
		if (other.Count == 0)
			return;
		T* block = Allocate(other.Count);
		if constexpr (std::is_trivially_copyable_v<T>)
		{
			// Plain values copy as bytes (a texture's mips, a sound's data), which a loop does not.
			std::memcpy(static_cast<void*>(block), static_cast<const void*>(other.Data), other.Count * sizeof(T));
			Data = block;
			Count = other.Count;
			Capacity = other.Count;
			return;
		}
		uint64_t made = 0;
		try
		{
			for (; made < other.Count; made++)
				new (block + made) T(other.Data[made]);
		}
		catch (...)
		{
			while (made > 0)
				block[--made].~T();
			Blocks::Free(block, other.Count * sizeof(T));
			throw;
		}
		Data = block;
		Count = other.Count;
		Capacity = other.Count;
	}

	// An array that never held a block (most of them: an empty frame's iterators, for one) has nothing to free.
	void Release()
	{
		if (!Data)
			return;
		clear();
		Blocks::Free(Data, Capacity * sizeof(T));
		Data = nullptr;
		Capacity = 0;
	}

	T* Data = nullptr;
	uint64_t Count = 0;
	uint64_t Capacity = 0;
};

// A non-owning view of a run of elements held elsewhere; the storage must outlive the view.
template<typename T>
class ArrayView
{
public:
	using value_type = T;
	using iterator = T*;

	ArrayView() = default;
	ArrayView(T* data, uint64_t size) : Data(data), Count(size) {}
	ArrayView(Array<std::remove_const_t<T>>& array) : Data(array.data()), Count(array.size()) {}
	ArrayView(const Array<std::remove_const_t<T>>& array) requires std::is_const_v<T> : Data(array.data()), Count(array.size()) {}

	T& operator[](uint64_t index) const { return Data[index]; }
	T* data() const { return Data; }
	uint64_t size() const { return Count; }
	bool empty() const { return Count == 0; }
	T* begin() const { return Data; }
	T* end() const { return Data + Count; }

private:
	T* Data = nullptr;
	uint64_t Count = 0;
};
