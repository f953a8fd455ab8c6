#include "tests/gpu/lavapipe_renderer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <vulkan/vulkan.h>

namespace scene_resolution::gpu {
namespace {

constexpr char kValidationLayer[] = "VK_LAYER_KHRONOS_validation";
constexpr std::uint32_t kTextureBinding = SCENE_GPU_TEXTURE_BINDING;

// The library_path of a loader manifest (driver or layer), or "".
std::string ManifestLibrary(const std::string& manifest_path) {
  std::ifstream in(manifest_path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  const std::size_t key = text.find("\"library_path\"");
  if (key == std::string::npos) return "";
  const std::size_t open = text.find('"', text.find(':', key) + 1);
  const std::size_t close = text.find('"', open + 1);
  if (open == std::string::npos || close == std::string::npos) return "";
  return text.substr(open + 1, close - open - 1);
}

// The loader unloads the driver and the layer in vkDestroyInstance; loaded
// once more here and never unloaded, their allocations stay reachable, so
// LeakSanitizer does not report them as leaks in an unknown module.
void KeepLoaded(const std::string& manifest_path) {
  const std::string library = ManifestLibrary(manifest_path);
  if (!library.empty()) dlopen(library.c_str(), RTLD_NOW | RTLD_NODELETE);
}

std::string ResultText(const char* call, VkResult result) {
  return std::string(call) + " failed: VkResult " +
         std::to_string(static_cast<int>(result));
}

#define SCENE_VK(call)                                                         \
  do {                                                                         \
    const VkResult result_ = (call);                                           \
    if (result_ != VK_SUCCESS) {                                               \
      *error = ResultText(#call, result_);                                     \
      return false;                                                            \
    }                                                                          \
  } while (false)

VkFormat ToVkFormat(TargetFormat format) {
  return format == TargetFormat::Rg32Float ? VK_FORMAT_R32G32_SFLOAT
                                           : VK_FORMAT_R32G32B32A32_SFLOAT;
}

std::uint32_t Components(TargetFormat format) {
  return format == TargetFormat::Rg32Float ? 2u : 4u;
}

}  // namespace

struct LavapipeRenderer::State {
  VkInstance instance = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
  VkPhysicalDevice physical_device = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  VkQueue queue = VK_NULL_HANDLE;
  std::uint32_t queue_family = 0;
  VkPhysicalDeviceMemoryProperties memory{};
  std::string device_name;
  std::string messages;

  // Everything one pass creates, destroyed after it.
  std::vector<VkBuffer> buffers;
  std::vector<VkImage> images;
  std::vector<VkImageView> views;
  std::vector<VkDeviceMemory> allocations;
  std::vector<VkShaderModule> modules;
  std::vector<VkDescriptorSetLayout> set_layouts;
  VkDescriptorPool pool = VK_NULL_HANDLE;
  VkPipelineLayout pipeline_layout = VK_NULL_HANDLE;
  VkPipeline pipeline = VK_NULL_HANDLE;
  VkCommandPool command_pool = VK_NULL_HANDLE;
  VkFence fence = VK_NULL_HANDLE;

  void ReleasePass();
  bool Allocate(VkMemoryRequirements requirements, VkMemoryPropertyFlags flags,
                VkDeviceMemory* memory_out, std::string* error);
  bool MakeBuffer(VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer* buffer,
                  VkDeviceMemory* memory_out, std::string* error);
  bool MakeImage(VkFormat format, std::uint32_t width, std::uint32_t height,
                 VkImageUsageFlags usage, VkImage* image, VkImageView* view,
                 std::string* error);
  bool MakeModule(const SpirvCode& code, VkShaderModule* module,
                  std::string* error);
  // Copies `size` bytes to the start of host-visible `memory` and zeroes the
  // rest of its `capacity` bytes.
  bool Upload(VkDeviceMemory memory, const void* data, std::size_t size,
              std::size_t capacity, std::string* error);
};

namespace {

VKAPI_ATTR VkBool32 VKAPI_CALL
CollectMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
               VkDebugUtilsMessageTypeFlagsEXT,
               const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
  if ((severity & (VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                   VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT)) != 0) {
    auto* messages = static_cast<std::string*>(user);
    *messages += data->pMessage != nullptr ? data->pMessage : "(no text)";
    *messages += '\n';
  }
  return VK_FALSE;
}

}  // namespace

bool ReadSpirvFile(const std::string& path, SpirvCode* code,
                   std::string* error) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    *error = "cannot read " + path;
    return false;
  }
  if (bytes.empty() || bytes.size() % 4 != 0) {
    *error =
        path + " is not SPIR-V (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  code->assign(bytes.size() / 4, 0);
  std::memcpy(code->data(), bytes.data(), bytes.size());
  return true;
}

std::unique_ptr<LavapipeRenderer> LavapipeRenderer::Create(bool validation,
                                                           std::string* error) {
  auto state = std::make_unique<State>();
  const char* driver = std::getenv("VK_DRIVER_FILES");
  if (driver == nullptr) driver = std::getenv("VK_ICD_FILENAMES");
  if (driver == nullptr ||
      std::string(driver).find("lvp_icd") == std::string::npos) {
    *error =
        "VK_DRIVER_FILES / VK_ICD_FILENAMES must name lavapipe's lvp_icd "
        "manifest";
    return nullptr;
  }
  if (ManifestLibrary(driver).empty()) {
    *error = std::string("no lavapipe driver: cannot read ") + driver +
             " (Debian package mesa-vulkan-drivers)";
    return nullptr;
  }
  KeepLoaded(driver);

  std::vector<const char*> layers;
  std::vector<const char*> extensions;
  if (validation) {
    std::uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> available(count);
    vkEnumerateInstanceLayerProperties(&count, available.data());
    bool found = false;
    for (const VkLayerProperties& layer : available) {
      found = found || std::strcmp(layer.layerName, kValidationLayer) == 0;
    }
    if (!found) {
      *error =
          "no VK_LAYER_KHRONOS_validation (Debian package "
          "vulkan-validationlayers)";
      return nullptr;
    }
    KeepLoaded(kValidationLayerManifest);
    layers.push_back(kValidationLayer);
    extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
  }

  VkDebugUtilsMessengerCreateInfoEXT messenger_info{};
  messenger_info.sType =
      VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
  messenger_info.messageSeverity =
      VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
      VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
  messenger_info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                               VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                               VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
  messenger_info.pfnUserCallback = CollectMessage;
  messenger_info.pUserData = &state->messages;

  VkApplicationInfo app{};
  app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
  app.pApplicationName = "scene_resolution_gpu_test";
  app.apiVersion = VK_API_VERSION_1_3;
  VkInstanceCreateInfo instance_info{};
  instance_info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
  instance_info.pNext = validation ? &messenger_info : nullptr;
  instance_info.pApplicationInfo = &app;
  instance_info.enabledLayerCount = static_cast<std::uint32_t>(layers.size());
  instance_info.ppEnabledLayerNames = layers.data();
  instance_info.enabledExtensionCount =
      static_cast<std::uint32_t>(extensions.size());
  instance_info.ppEnabledExtensionNames = extensions.data();
  VkResult result = vkCreateInstance(&instance_info, nullptr, &state->instance);
  if (result != VK_SUCCESS) {
    *error = ResultText("vkCreateInstance", result);
    return nullptr;
  }
  std::unique_ptr<LavapipeRenderer> renderer(
      new LavapipeRenderer(std::move(state)));
  State& s = *renderer->state_;
  if (validation) {
    auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(s.instance, "vkCreateDebugUtilsMessengerEXT"));
    if (create == nullptr || create(s.instance, &messenger_info, nullptr,
                                    &s.messenger) != VK_SUCCESS) {
      *error = "cannot create the validation messenger";
      return nullptr;
    }
  }

  std::uint32_t device_count = 0;
  vkEnumeratePhysicalDevices(s.instance, &device_count, nullptr);
  std::vector<VkPhysicalDevice> devices(device_count);
  vkEnumeratePhysicalDevices(s.instance, &device_count, devices.data());
  for (VkPhysicalDevice candidate : devices) {
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(candidate, &properties);
    if (std::string(properties.deviceName).find("llvmpipe") !=
            std::string::npos &&
        properties.apiVersion >= VK_API_VERSION_1_3) {
      s.physical_device = candidate;
      s.device_name = properties.deviceName;
    }
  }
  if (s.physical_device == VK_NULL_HANDLE) {
    *error = "no Vulkan 1.3 llvmpipe device among " +
             std::to_string(device_count) + " devices";
    return nullptr;
  }
  vkGetPhysicalDeviceMemoryProperties(s.physical_device, &s.memory);

  std::uint32_t family_count = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(s.physical_device, &family_count,
                                           nullptr);
  std::vector<VkQueueFamilyProperties> families(family_count);
  vkGetPhysicalDeviceQueueFamilyProperties(s.physical_device, &family_count,
                                           families.data());
  bool found_family = false;
  for (std::uint32_t i = 0; i < family_count && !found_family; ++i) {
    if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0) {
      s.queue_family = i;
      found_family = true;
    }
  }
  if (!found_family) {
    *error = "lavapipe has no graphics queue";
    return nullptr;
  }

  const float priority = 1.0f;
  VkDeviceQueueCreateInfo queue_info{};
  queue_info.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
  queue_info.queueFamilyIndex = s.queue_family;
  queue_info.queueCount = 1;
  queue_info.pQueuePriorities = &priority;
  VkPhysicalDeviceVulkan13Features features13{};
  features13.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES;
  features13.dynamicRendering = VK_TRUE;
  VkDeviceCreateInfo device_info{};
  device_info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
  device_info.pNext = &features13;
  device_info.queueCreateInfoCount = 1;
  device_info.pQueueCreateInfos = &queue_info;
  result = vkCreateDevice(s.physical_device, &device_info, nullptr, &s.device);
  if (result != VK_SUCCESS) {
    *error = ResultText("vkCreateDevice", result);
    return nullptr;
  }
  vkGetDeviceQueue(s.device, s.queue_family, 0, &s.queue);
  return renderer;
}

LavapipeRenderer::LavapipeRenderer(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

LavapipeRenderer::~LavapipeRenderer() {
  State& s = *state_;
  s.ReleasePass();
  if (s.device != VK_NULL_HANDLE) vkDestroyDevice(s.device, nullptr);
  if (s.messenger != VK_NULL_HANDLE) {
    auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(s.instance, "vkDestroyDebugUtilsMessengerEXT"));
    if (destroy != nullptr) destroy(s.instance, s.messenger, nullptr);
  }
  if (s.instance != VK_NULL_HANDLE) vkDestroyInstance(s.instance, nullptr);
}

const std::string& LavapipeRenderer::device_name() const {
  return state_->device_name;
}

const std::string& LavapipeRenderer::validation_messages() const {
  return state_->messages;
}

void LavapipeRenderer::State::ReleasePass() {
  if (device == VK_NULL_HANDLE) return;
  if (fence != VK_NULL_HANDLE) vkDestroyFence(device, fence, nullptr);
  if (command_pool != VK_NULL_HANDLE)
    vkDestroyCommandPool(device, command_pool, nullptr);
  if (pipeline != VK_NULL_HANDLE) vkDestroyPipeline(device, pipeline, nullptr);
  if (pipeline_layout != VK_NULL_HANDLE)
    vkDestroyPipelineLayout(device, pipeline_layout, nullptr);
  if (pool != VK_NULL_HANDLE) vkDestroyDescriptorPool(device, pool, nullptr);
  for (VkDescriptorSetLayout layout : set_layouts)
    vkDestroyDescriptorSetLayout(device, layout, nullptr);
  for (VkShaderModule module : modules)
    vkDestroyShaderModule(device, module, nullptr);
  for (VkImageView view : views) vkDestroyImageView(device, view, nullptr);
  for (VkImage image : images) vkDestroyImage(device, image, nullptr);
  for (VkBuffer buffer : buffers) vkDestroyBuffer(device, buffer, nullptr);
  for (VkDeviceMemory allocation : allocations)
    vkFreeMemory(device, allocation, nullptr);
  fence = VK_NULL_HANDLE;
  command_pool = VK_NULL_HANDLE;
  pipeline = VK_NULL_HANDLE;
  pipeline_layout = VK_NULL_HANDLE;
  pool = VK_NULL_HANDLE;
  set_layouts.clear();
  modules.clear();
  views.clear();
  images.clear();
  buffers.clear();
  allocations.clear();
}

bool LavapipeRenderer::State::Allocate(VkMemoryRequirements requirements,
                                       VkMemoryPropertyFlags flags,
                                       VkDeviceMemory* memory_out,
                                       std::string* error) {
  for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
    if ((requirements.memoryTypeBits & (1u << i)) != 0 &&
        (memory.memoryTypes[i].propertyFlags & flags) == flags) {
      VkMemoryAllocateInfo info{};
      info.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
      info.allocationSize = requirements.size;
      info.memoryTypeIndex = i;
      SCENE_VK(vkAllocateMemory(device, &info, nullptr, memory_out));
      allocations.push_back(*memory_out);
      return true;
    }
  }
  *error = "no suitable memory type";
  return false;
}

bool LavapipeRenderer::State::MakeBuffer(VkDeviceSize size,
                                         VkBufferUsageFlags usage,
                                         VkBuffer* buffer,
                                         VkDeviceMemory* memory_out,
                                         std::string* error) {
  VkBufferCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
  info.size = size;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  SCENE_VK(vkCreateBuffer(device, &info, nullptr, buffer));
  buffers.push_back(*buffer);
  VkMemoryRequirements requirements{};
  vkGetBufferMemoryRequirements(device, *buffer, &requirements);
  if (!Allocate(requirements,
                VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                    VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                memory_out, error)) {
    return false;
  }
  SCENE_VK(vkBindBufferMemory(device, *buffer, *memory_out, 0));
  return true;
}

bool LavapipeRenderer::State::MakeImage(VkFormat format, std::uint32_t width,
                                        std::uint32_t height,
                                        VkImageUsageFlags usage, VkImage* image,
                                        VkImageView* view, std::string* error) {
  VkImageCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {width, height, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  SCENE_VK(vkCreateImage(device, &info, nullptr, image));
  images.push_back(*image);
  VkMemoryRequirements requirements{};
  vkGetImageMemoryRequirements(device, *image, &requirements);
  VkDeviceMemory image_memory = VK_NULL_HANDLE;
  if (!Allocate(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT,
                &image_memory, error)) {
    return false;
  }
  SCENE_VK(vkBindImageMemory(device, *image, image_memory, 0));
  VkImageViewCreateInfo view_info{};
  view_info.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
  view_info.image = *image;
  view_info.viewType = VK_IMAGE_VIEW_TYPE_2D;
  view_info.format = format;
  view_info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  SCENE_VK(vkCreateImageView(device, &view_info, nullptr, view));
  views.push_back(*view);
  return true;
}

bool LavapipeRenderer::State::MakeModule(const SpirvCode& code,
                                         VkShaderModule* module,
                                         std::string* error) {
  VkShaderModuleCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
  info.codeSize = code.size() * sizeof(std::uint32_t);
  info.pCode = code.data();
  SCENE_VK(vkCreateShaderModule(device, &info, nullptr, module));
  modules.push_back(*module);
  return true;
}

bool LavapipeRenderer::State::Upload(VkDeviceMemory memory, const void* data,
                                     std::size_t size, std::size_t capacity,
                                     std::string* error) {
  void* mapped = nullptr;
  SCENE_VK(vkMapMemory(device, memory, 0, VK_WHOLE_SIZE, 0, &mapped));
  std::memset(mapped, 0, capacity);
  if (size != 0) std::memcpy(mapped, data, size);
  vkUnmapMemory(device, memory);
  return true;
}

namespace {

void Transition(VkCommandBuffer commands, VkImage image, VkImageLayout from,
                VkImageLayout to, VkAccessFlags src_access,
                VkAccessFlags dst_access, VkPipelineStageFlags src_stage,
                VkPipelineStageFlags dst_stage) {
  VkImageMemoryBarrier barrier{};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = src_access;
  barrier.dstAccessMask = dst_access;
  barrier.oldLayout = from;
  barrier.newLayout = to;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image;
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdPipelineBarrier(commands, src_stage, dst_stage, 0, 0, nullptr, 0,
                       nullptr, 1, &barrier);
}

}  // namespace

bool LavapipeRenderer::Render(const RenderPassSetup& setup,
                              std::vector<TargetPixels>* pixels,
                              std::string* error) {
  State& s = *state_;
  s.ReleasePass();
  struct ReleaseAtExit {
    State& state;
    ~ReleaseAtExit() { state.ReleasePass(); }
  } release{s};

  // Uniform buffers, filled by memcpy.
  const VkDeviceSize emitter_size =
      setup.emitter_constants.empty() ? 16 : setup.emitter_constants.size();
  VkBuffer emitter_buffer = VK_NULL_HANDLE;
  VkDeviceMemory emitter_memory = VK_NULL_HANDLE;
  VkBuffer scene_buffer = VK_NULL_HANDLE;
  VkDeviceMemory scene_memory = VK_NULL_HANDLE;
  if (!s.MakeBuffer(emitter_size, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                    &emitter_buffer, &emitter_memory, error) ||
      !s.MakeBuffer(sizeof(SceneResolutionConstants),
                    VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, &scene_buffer,
                    &scene_memory, error)) {
    return false;
  }
  if (!s.Upload(emitter_memory, setup.emitter_constants.data(),
                setup.emitter_constants.size(),
                static_cast<std::size_t>(emitter_size), error) ||
      !s.Upload(scene_memory, &setup.scene_constants,
                sizeof(SceneResolutionConstants),
                sizeof(SceneResolutionConstants), error)) {
    return false;
  }

  // The texture the emitter's helper asks for its size.
  VkImage texture = VK_NULL_HANDLE;
  VkImageView texture_view = VK_NULL_HANDLE;
  if (!s.MakeImage(VK_FORMAT_R8G8B8A8_UNORM, setup.texture_width,
                   setup.texture_height,
                   VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                   &texture, &texture_view, error)) {
    return false;
  }

  // Render targets and their read-back buffers.
  const std::size_t target_count = setup.targets.size();
  std::vector<VkImage> targets(target_count);
  std::vector<VkImageView> target_views(target_count);
  std::vector<VkBuffer> readback(target_count);
  std::vector<VkDeviceMemory> readback_memory(target_count);
  std::vector<VkFormat> formats(target_count);
  const VkDeviceSize texels = VkDeviceSize{setup.width} * setup.height;
  for (std::size_t i = 0; i < target_count; ++i) {
    formats[i] = ToVkFormat(setup.targets[i]);
    if (!s.MakeImage(formats[i], setup.width, setup.height,
                     VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                         VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                     &targets[i], &target_views[i], error) ||
        !s.MakeBuffer(texels * Components(setup.targets[i]) * sizeof(float),
                      VK_BUFFER_USAGE_TRANSFER_DST_BIT, &readback[i],
                      &readback_memory[i], error)) {
      return false;
    }
  }

  // Descriptor sets 0 to 4; only 0 and 4 hold anything.
  VkDescriptorSetLayoutBinding set0_bindings[2]{};
  set0_bindings[0] = {0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1,
                      VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
  set0_bindings[1] = {kTextureBinding, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 1,
                      VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
  const VkDescriptorSetLayoutBinding set4_binding = {
      kSceneResolutionRegister, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1,
      VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
  for (std::uint32_t set = 0; set <= kSceneResolutionRegisterSpace; ++set) {
    VkDescriptorSetLayoutCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    if (set == 0) {
      info.bindingCount = 2;
      info.pBindings = set0_bindings;
    } else if (set == kSceneResolutionRegisterSpace) {
      info.bindingCount = 1;
      info.pBindings = &set4_binding;
    }
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    SCENE_VK(vkCreateDescriptorSetLayout(s.device, &info, nullptr, &layout));
    s.set_layouts.push_back(layout);
  }
  const VkDescriptorPoolSize pool_sizes[2] = {
      {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 2},
      {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 1}};
  VkDescriptorPoolCreateInfo pool_info{};
  pool_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
  pool_info.maxSets = static_cast<std::uint32_t>(s.set_layouts.size());
  pool_info.poolSizeCount = 2;
  pool_info.pPoolSizes = pool_sizes;
  SCENE_VK(vkCreateDescriptorPool(s.device, &pool_info, nullptr, &s.pool));
  std::vector<VkDescriptorSet> sets(s.set_layouts.size());
  VkDescriptorSetAllocateInfo set_info{};
  set_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
  set_info.descriptorPool = s.pool;
  set_info.descriptorSetCount = static_cast<std::uint32_t>(sets.size());
  set_info.pSetLayouts = s.set_layouts.data();
  SCENE_VK(vkAllocateDescriptorSets(s.device, &set_info, sets.data()));
  const VkDescriptorBufferInfo emitter_info = {emitter_buffer, 0,
                                               VK_WHOLE_SIZE};
  const VkDescriptorBufferInfo scene_info = {scene_buffer, 0, VK_WHOLE_SIZE};
  const VkDescriptorImageInfo texture_info = {
      VK_NULL_HANDLE, texture_view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  VkWriteDescriptorSet writes[3]{};
  for (VkWriteDescriptorSet& write : writes) {
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.descriptorCount = 1;
  }
  writes[0].dstSet = sets[0];
  writes[0].dstBinding = 0;
  writes[0].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
  writes[0].pBufferInfo = &emitter_info;
  writes[1].dstSet = sets[0];
  writes[1].dstBinding = kTextureBinding;
  writes[1].descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
  writes[1].pImageInfo = &texture_info;
  writes[2].dstSet = sets[kSceneResolutionRegisterSpace];
  writes[2].dstBinding = kSceneResolutionRegister;
  writes[2].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
  writes[2].pBufferInfo = &scene_info;
  vkUpdateDescriptorSets(s.device, 3, writes, 0, nullptr);

  // The pipeline: a four-vertex strip, additive blending into every target.
  const VkPushConstantRange push_range = {VK_SHADER_STAGE_VERTEX_BIT, 0, 4};
  VkPipelineLayoutCreateInfo layout_info{};
  layout_info.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
  layout_info.setLayoutCount = static_cast<std::uint32_t>(s.set_layouts.size());
  layout_info.pSetLayouts = s.set_layouts.data();
  layout_info.pushConstantRangeCount = 1;
  layout_info.pPushConstantRanges = &push_range;
  SCENE_VK(vkCreatePipelineLayout(s.device, &layout_info, nullptr,
                                  &s.pipeline_layout));

  VkShaderModule vertex_module = VK_NULL_HANDLE;
  VkShaderModule pixel_module = VK_NULL_HANDLE;
  if (!s.MakeModule(*setup.vertex_shader, &vertex_module, error) ||
      !s.MakeModule(*setup.pixel_shader, &pixel_module, error)) {
    return false;
  }
  VkPipelineShaderStageCreateInfo stages[2]{};
  stages[0].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
  stages[0].module = vertex_module;
  stages[0].pName = "main";
  stages[1].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
  stages[1].module = pixel_module;
  stages[1].pName = "main";
  VkPipelineVertexInputStateCreateInfo vertex_input{};
  vertex_input.sType =
      VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
  VkPipelineInputAssemblyStateCreateInfo assembly{};
  assembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
  assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
  VkPipelineViewportStateCreateInfo viewport_state{};
  viewport_state.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
  viewport_state.viewportCount = 1;
  viewport_state.scissorCount = 1;
  VkPipelineRasterizationStateCreateInfo raster{};
  raster.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
  raster.polygonMode = VK_POLYGON_MODE_FILL;
  raster.cullMode = VK_CULL_MODE_NONE;
  raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
  raster.lineWidth = 1.0f;
  VkPipelineMultisampleStateCreateInfo multisample{};
  multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
  multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
  VkPipelineColorBlendAttachmentState blend{};
  blend.blendEnable = VK_TRUE;
  blend.srcColorBlendFactor = VK_BLEND_FACTOR_ONE;
  blend.dstColorBlendFactor = VK_BLEND_FACTOR_ONE;
  blend.colorBlendOp = VK_BLEND_OP_ADD;
  blend.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
  blend.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
  blend.alphaBlendOp = VK_BLEND_OP_ADD;
  blend.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                         VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
  const std::vector<VkPipelineColorBlendAttachmentState> blends(target_count,
                                                                blend);
  VkPipelineColorBlendStateCreateInfo blend_state{};
  blend_state.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
  blend_state.attachmentCount = static_cast<std::uint32_t>(target_count);
  blend_state.pAttachments = blends.data();
  const VkDynamicState dynamic_states[2] = {VK_DYNAMIC_STATE_VIEWPORT,
                                            VK_DYNAMIC_STATE_SCISSOR};
  VkPipelineDynamicStateCreateInfo dynamic{};
  dynamic.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
  dynamic.dynamicStateCount = 2;
  dynamic.pDynamicStates = dynamic_states;
  VkPipelineRenderingCreateInfo rendering_info{};
  rendering_info.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO;
  rendering_info.colorAttachmentCount =
      static_cast<std::uint32_t>(target_count);
  rendering_info.pColorAttachmentFormats = formats.data();
  VkGraphicsPipelineCreateInfo pipeline_info{};
  pipeline_info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
  pipeline_info.pNext = &rendering_info;
  pipeline_info.stageCount = 2;
  pipeline_info.pStages = stages;
  pipeline_info.pVertexInputState = &vertex_input;
  pipeline_info.pInputAssemblyState = &assembly;
  pipeline_info.pViewportState = &viewport_state;
  pipeline_info.pRasterizationState = &raster;
  pipeline_info.pMultisampleState = &multisample;
  pipeline_info.pColorBlendState = &blend_state;
  pipeline_info.pDynamicState = &dynamic;
  pipeline_info.layout = s.pipeline_layout;
  SCENE_VK(vkCreateGraphicsPipelines(s.device, VK_NULL_HANDLE, 1,
                                     &pipeline_info, nullptr, &s.pipeline));

  // Record: clear, draw every quad, copy every target out.
  VkCommandPoolCreateInfo command_pool_info{};
  command_pool_info.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  command_pool_info.queueFamilyIndex = s.queue_family;
  SCENE_VK(vkCreateCommandPool(s.device, &command_pool_info, nullptr,
                               &s.command_pool));
  VkCommandBufferAllocateInfo command_info{};
  command_info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
  command_info.commandPool = s.command_pool;
  command_info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  command_info.commandBufferCount = 1;
  VkCommandBuffer commands = VK_NULL_HANDLE;
  SCENE_VK(vkAllocateCommandBuffers(s.device, &command_info, &commands));
  VkCommandBufferBeginInfo begin{};
  begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  SCENE_VK(vkBeginCommandBuffer(commands, &begin));

  Transition(commands, texture, VK_IMAGE_LAYOUT_UNDEFINED,
             VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
             VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
             VK_PIPELINE_STAGE_TRANSFER_BIT);
  const VkClearColorValue black{};
  const VkImageSubresourceRange whole = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdClearColorImage(commands, texture, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                       &black, 1, &whole);
  Transition(commands, texture, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
             VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
             VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
             VK_PIPELINE_STAGE_TRANSFER_BIT,
             VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);

  std::vector<VkRenderingAttachmentInfo> attachments(target_count);
  for (std::size_t i = 0; i < target_count; ++i) {
    Transition(commands, targets[i], VK_IMAGE_LAYOUT_UNDEFINED,
               VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0,
               VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
               VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
               VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    attachments[i] = {};
    attachments[i].sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
    attachments[i].imageView = target_views[i];
    attachments[i].imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    attachments[i].loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    attachments[i].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachments[i].clearValue.color = black;
  }
  VkRenderingInfo rendering{};
  rendering.sType = VK_STRUCTURE_TYPE_RENDERING_INFO;
  rendering.renderArea = {{0, 0}, {setup.width, setup.height}};
  rendering.layerCount = 1;
  rendering.colorAttachmentCount = static_cast<std::uint32_t>(target_count);
  rendering.pColorAttachments = attachments.data();
  vkCmdBeginRendering(commands, &rendering);
  vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, s.pipeline);
  vkCmdBindDescriptorSets(
      commands, VK_PIPELINE_BIND_POINT_GRAPHICS, s.pipeline_layout, 0,
      static_cast<std::uint32_t>(sets.size()), sets.data(), 0, nullptr);
  for (const QuadDraw& draw : setup.draws) {
    const VkViewport viewport = {draw.viewport_x,
                                 draw.viewport_y,
                                 draw.viewport_width,
                                 draw.viewport_height,
                                 0.0f,
                                 1.0f};
    const VkRect2D scissor = {{draw.scissor_x, draw.scissor_y},
                              {draw.scissor_width, draw.scissor_height}};
    vkCmdSetViewport(commands, 0, 1, &viewport);
    vkCmdSetScissor(commands, 0, 1, &scissor);
    vkCmdPushConstants(commands, s.pipeline_layout, VK_SHADER_STAGE_VERTEX_BIT,
                       0, 4, &draw.draw_index);
    vkCmdDraw(commands, 4, 1, 0, 0);
  }
  vkCmdEndRendering(commands);

  for (std::size_t i = 0; i < target_count; ++i) {
    Transition(commands, targets[i], VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
               VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
               VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
               VK_ACCESS_TRANSFER_READ_BIT,
               VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
               VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {setup.width, setup.height, 1};
    vkCmdCopyImageToBuffer(commands, targets[i],
                           VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback[i], 1,
                           &region);
  }
  VkMemoryBarrier host_read{};
  host_read.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
  host_read.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  host_read.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT,
                       VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &host_read, 0, nullptr,
                       0, nullptr);
  SCENE_VK(vkEndCommandBuffer(commands));

  VkFenceCreateInfo fence_info{};
  fence_info.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
  SCENE_VK(vkCreateFence(s.device, &fence_info, nullptr, &s.fence));
  VkSubmitInfo submit{};
  submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &commands;
  SCENE_VK(vkQueueSubmit(s.queue, 1, &submit, s.fence));
  SCENE_VK(vkWaitForFences(s.device, 1, &s.fence, VK_TRUE, UINT64_MAX));

  void* mapped = nullptr;
  pixels->assign(target_count, {});
  for (std::size_t i = 0; i < target_count; ++i) {
    const std::size_t count =
        static_cast<std::size_t>(texels) * Components(setup.targets[i]);
    SCENE_VK(vkMapMemory(s.device, readback_memory[i], 0, VK_WHOLE_SIZE, 0,
                         &mapped));
    (*pixels)[i].resize(count);
    std::memcpy((*pixels)[i].data(), mapped, count * sizeof(float));
    vkUnmapMemory(s.device, readback_memory[i]);
  }
  return true;
}

}  // namespace scene_resolution::gpu
